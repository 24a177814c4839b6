/* Prints the name of every key pressed on an input event device. */
#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

struct KeyName
{
    int code;
    const char* name;
};

static const struct KeyName keyNames[] = {
    {200, "PLAY"},
    {166, "STOP"},
    {201, "PAUSE"},
    {163, "FORWARD"},
    {165, "BACKWARD"},
    {168, "REWIND"},
    {208, "FAST FORWARD"},
};

static void printKey(const struct input_event* event)
{
    for (size_t i = 0; i < sizeof keyNames / sizeof keyNames[0]; i++) {
        if (keyNames[i].code == event->code) {
            printf("%s\n", keyNames[i].name);
            return;
        }
    }
    printf("Key %i State %i\n", event->code, event->value);
}

/* Reads one whole event: 1 when read, 0 at the end of the input, -1 on error. */
static int readEvent(int fd, struct input_event* event, const char* device)
{
    ssize_t count;
    do {
        count = read(fd, event, sizeof *event);
    } while (count < 0 && errno == EINTR);
    if (count == (ssize_t)sizeof *event)
        return 1;
    if (count == 0)
        return 0;
    if (count < 0)
        fprintf(stderr, "Can't read %s: %s\n", device, strerror(errno));
    else
        fprintf(stderr, "Can't read %s: incomplete event\n", device);
    return -1;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        printf("usage: %s <device>\n", argv[0]);
        return 1;
    }
    const int fd = open(argv[1], O_RDONLY);
    if (fd < 0) {
        fprintf(stderr, "Can't open %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    /* Each key shows as it is pressed, also when the output is a pipe. */
    setvbuf(stdout, NULL, _IOLBF, 0);

    struct input_event event;
    int result;
    while ((result = readEvent(fd, &event, argv[1])) > 0) {
        if (event.type == EV_KEY && event.value == 1)
            printKey(&event);
    }
    close(fd);
    return result < 0 ? 1 : 0;
}
