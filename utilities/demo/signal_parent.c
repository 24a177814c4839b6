/* Parent/child signal demonstration: the child works for a while and then
 * signals its parent, which waits for that signal either asleep or, built
 * with SIGNAL_DEMO_SPIN, spinning on the flag the handler raises. */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

enum { WORK_SIZE = 1024 * 1024, WORK_ROUNDS = 10, WORK_SECONDS = 9 };

static volatile sig_atomic_t gotAlarm = 0;

/* The handler may interrupt anything, so it formats its lines itself and
 * writes them with write(), which is safe to call there. */
static void writeText(const char* text)
{
    size_t length = 0;
    while (text[length] != '\0')
        length++;
    if (write(STDOUT_FILENO, text, length) < 0)
        return;
}

static void writeNumber(int number)
{
    char digits[16];
    char* cursor = digits + sizeof digits - 1;
    unsigned value = number < 0 ? 0u - (unsigned)number : (unsigned)number;
    *cursor = '\0';
    do {
        *--cursor = (char)('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (number < 0)
        *--cursor = '-';
    writeText(cursor);
}

static void reapChildren(void)
{
    int status;
    pid_t pid;
    while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
        writeText(" Child Process(");
        writeNumber(pid);
        writeText(") terminated with a status of ");
        writeNumber(status);
        writeText("\n");
    }
}

static void onSignal(int signalNumber)
{
    writeText("Signal ");
    writeNumber(signalNumber);
    writeText(" \n");
    if (signalNumber == SIGALRM)
        gotAlarm = 1;
    else if (signalNumber == SIGCHLD)
        reapChildren();
}

static void runChild(void)
{
    unsigned char* buffer = malloc(WORK_SIZE);
    if (buffer == NULL)
        exit(1);
    for (int round = 0; round < WORK_ROUNDS; round++) {
        for (int i = 0; i < WORK_SIZE; i++)
            buffer[i] = (unsigned char)(i & 0xff);
    }
    sleep(WORK_SECONDS);
    free(buffer);
    kill(getppid(), SIGALRM);
    exit(0);
}

static void waitForAlarm(const sigset_t* handled)
{
#ifdef SIGNAL_DEMO_SPIN
    (void)handled;
    while (!gotAlarm) { }
#else
    /* The signals stay blocked between the test of the flag and the sleep,
     * so that an alarm arriving in between cannot be missed. */
    sigset_t waiting;
    sigprocmask(SIG_BLOCK, handled, &waiting);
    while (!gotAlarm)
        sigsuspend(&waiting);
    sigprocmask(SIG_SETMASK, &waiting, NULL);
#endif
}

int main(void)
{
    /* The handler writes directly, so the main flow writes each line in one
     * write() too: a signal between the text and its line feed would split it. */

    sigset_t handled;
    sigemptyset(&handled);
    sigaddset(&handled, SIGALRM);
    sigaddset(&handled, SIGCHLD);
    struct sigaction action = {0};
    action.sa_handler = onSignal;
    action.sa_mask = handled;
    sigaction(SIGALRM, &action, NULL);
    sigaction(SIGCHLD, &action, NULL);

    writeText("child process starting\n");
    pid_t child = fork();
    if (child < 0) {
        perror("fork");
        return 1;
    }
    if (child == 0)
        runChild();

    writeText("Parent blocks and waits for signal from child\n");
    waitForAlarm(&handled);
    writeText("Got signal from child\n");
    writeText("done\n");
    return 0;
}
