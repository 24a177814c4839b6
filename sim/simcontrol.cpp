/*
 * Turns typed console lines into actions on the simulated instrument and its card, and answers
 * each with one text that starts with "ok:" or "error:". execute splits a line into words and
 * finds the first word in the kCommands table. It then calls that entry's handler with the
 * remaining words. Each handler checks its arguments, then acts on one part of the instrument: the
 * battery board, the master, the radio's scenario, the line faults, the answer shaper or a flash
 * node. Card handling is in two steps. A card is marked present at once and mounted only when a
 * single-shot timer fires. An update card is first written to its folder as a signed package with
 * its install script.
 */
#include "simcontrol.h"

#include "simbatteryboard.h"
#include "simdeviceroot.h"
#include "simflashnode.h"
#include "siminstrument.h"
#include "simmaster.h"
#include "simpseudoterminal.h"
#include "simradio.h"
#include "updatepackagewriter.h"
#include "updatesignature.h"
#include "vantorbusmsgtype.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace {
// The bus's own rate, used only while no line is attached or the line reports no rate.
constexpr qint32 kBusBaudRate = 921600;

// A word typed on the console and the number it stands for; valueOf searches these tables.
struct Name
{
    const char* name;
    int value;
};

// Node names accepted wherever a node is asked for; a number is also taken as an id directly.
const Name kNodes[] = {
    {"battery", NodeBatteryBoard},
    {"keypad", NodeKeypad},
    {"master", NodeMaster},
    {"head", NodeHead},
    {"radio", NodeRadio},
};

// The instrument's own keys, one bit each as the keypad controller reports them.
const Name kKeys[] = {
    {"up", 0x01},
    {"down", 0x02},
    {"voldown", 0x04},
    {"volup", 0x08},
    {"audio", 0x10},
    {"set", 0x20},
    {"menu", 0x40},
    {"power", 0x80},
};

// The words the corrupt command takes, mapped to the instrument's kinds of broken frame.
const Name kCorruptions[] = {
    {"checksum", SimInstrument::BadChecksum},
    {"garbage", SimInstrument::Garbage},
    {"length", SimInstrument::OverLength},
    {"truncated", SimInstrument::Truncated},
};

// Exact, case-sensitive match against the table; an unknown word gives -1, and callers treat any
// negative result as unknown.
template <size_t N> int valueOf(const Name (&names)[N], const QString& name)
{
    const auto found = std::find_if(
        std::begin(names), std::end(names), [&name](const Name& n) { return name == QLatin1String(n.name); });
    return found == std::end(names) ? -1 : found->value;
}

// A number wins over a name: "72" is id 72 whether or not the instrument plays such a node, which
// playedNode checks afterwards.
int nodeId(const QString& name)
{
    bool numeric = false;
    const int id = name.toInt(&numeric);
    return numeric ? id : valueOf(kNodes, name);
}

// Only decimal codes 0 to 255 count; "256", "x" or an empty word give -1.
int commandCode(const QString& text)
{
    bool ok = false;
    const int code = text.toInt(&ok);
    return ok && code >= 0 && code <= 255 ? code : -1;
}

// A rate of a fault on the line, from 0 (none) to 1; -1 if not one.
double faultRate(const QStringList& args)
{
    // Exactly one argument is needed: "1e-5" parses as 0.00001 and passes, while "2", a word, or a
    // second argument give -1.
    bool ok = false;
    const double rate = args.value(0).toDouble(&ok);
    return ok && args.size() == 1 && rate >= 0 && rate <= 1 ? rate : -1;
}

// Every failure answer starts with this prefix, as every success answer starts with "ok:".
QString error(const QString& text)
{
    return QStringLiteral("error: ") + text;
}

// A firmware section as the update sends it: an 8-byte header, then data.
QByteArray firmwareSection(const QByteArray& header, int dataLength)
{
    // The header is cut or padded with zero bytes to exactly 8, so "HCC24" gets three zeros and
    // "KEY_7S25" stays as it is. The data bytes follow their index (byte 2 is 2*13+5 = 31), and
    // the char cast wraps larger values.
    QByteArray section = header.leftJustified(8, '\0', true);
    for (int i = 0; i < dataLength; ++i)
        section.append(static_cast<char>(i * 13 + 5));
    return section;
}

// The card's update script stands in for the platform's installer: it
// checks the extracted image against the digest the program gives it,
// accepts it and reports success.
const char* const kUpdateScript
    = "#!/bin/sh\n"
      "image=\"${DETECTOR_UI_IMAGE:-$(dirname \"$0\")/squash.sqfs}\"\n"
      "if [ -n \"$DETECTOR_UI_IMAGE_SHA256\" ] && [ \"$(sha256sum < \"$image\" | cut -d' ' -f1)\" != "
      "\"$DETECTOR_UI_IMAGE_SHA256\" ]; then\n"
      "  echo \"the image is not the one the package carried\" >&2\n"
      "  exit 2\n"
      "fi\n"
      "echo \"installing $(wc -c < \"$image\") bytes of file system\"\n"
      "exit 0\n";

// True only if the file opened and every byte went out; the file closes when it leaves scope.
bool writeCardFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}
} // namespace

// The name typed first, the usage and description that help prints, and the handler that execute
// calls with the remaining words; help lists them in this order.
const SimControl::Command SimControl::kCommands[] = {
    {"card",
        "insert [folder] | update [folder] [x.y.z] [head-bytes keypad-bytes [pushes]] | present | mount [folder] "
        "| remove",
        "a micro SD card put in (seen, then mounted), one with a signed update package (default 1.1.0, 70000 and "
        "20000 bytes of head and keypad image, both bands and every keypad type; pushes: battery-board and "
        "head-display images too), or pulled",
        &SimControl::card},
    {"mains", "on|off", "the charger plugged in or out", &SimControl::mains},
    {"charge", "<0-100>", "the smart battery's charge in percent", &SimControl::charge},
    {"target", "walk|semiconductor|corrosive|noise|none", "what the probe meets: the harmonic levels of the results",
        &SimControl::target},
    {"key", "up|down|voldown|volup|audio|set|menu|power",
        "a key of the instrument pressed and released; the master reports what it changed", &SimControl::key},
    {"stop", "", "the master tells the touch screen to stop sending (command 153, sub-type 1)", &SimControl::stop},
    {"resume", "", "the master lets the touch screen send again (command 153, sub-type 0)", &SimControl::resume},
    {"silence", "<node>",
        "a node switched off: takes no requests, sends nothing (node: master radio battery head keypad "
        "or an id)",
        &SimControl::silence},
    {"unsilence", "<node>", "the node switched on again", &SimControl::unsilence},
    {"corrupt", "checksum|garbage|length|truncated",
        "one broken frame from the master: bad checksum, line garbage, a length above 266, or cut short",
        &SimControl::corrupt},
    {"noise", "<percent>",
        "that share of the line's bytes, both ways, with one bit flipped, never two in one frame (0: clean)",
        &SimControl::noise},
    {"ber", "<rate>",
        "a line with bit errors: each bit, both ways, flipped on its own with that chance, e.g. 1e-5 (two in a frame "
        "may cancel in its checksum; 0: none)",
        &SimControl::bitErrors},
    {"lose", "<rate>", "a line that loses bytes: each byte, both ways, lost on its own with that chance (0: none)",
        &SimControl::lostBytes},
    {"delay", "<node> <ms>", "a slow node: everything it sends leaves that much later (0: at once)",
        &SimControl::delay},
    {"drop", "<node> <command> [n]",
        "answers lost on the line: the node's next n frames (default 1) with that command code never arrive",
        &SimControl::drop},
    {"twice", "<node> <command>", "an answer repeated: the node's next frame with that command code arrives twice",
        &SimControl::twice},
    {"chaos", "<share>",
        "answers shaped at random: each frame of a node, the radio's results aside, with that chance (0 to 1) lost, "
        "doubled or up to 3 s late (0: none)",
        &SimControl::chaos},
    {"reboot", "<node>",
        "a node resets: silent for the reboot time, then back in its power-on state (the master with its saved "
        "settings)",
        &SimControl::reboot},
    {"foreign", "<share>",
        "traffic between the other nodes on the shared line: whole frames not for the touch screen taking that share "
        "of the line, 0 to 1 (0: none)",
        &SimControl::foreign},
    {"badsum", "head|keypad", "a flash that programmed wrongly: the node's next write answer reports a sum one off",
        &SimControl::badSum},
    {"system", "", "prints the master's system data, in hex", &SimControl::systemData},
    {"oscillator", "stopped|running", "the real-time clock's oscillator stopped or running", &SimControl::oscillator},
    {"clock", "<yyyy-MM-ddThh:mm:ss> | +<s> | -<s>", "sets the battery board's real-time clock", &SimControl::clock},
    {"status", "", "modes, battery, card, silent nodes, line faults, the line's byte rates", &SimControl::status},
    {"help", "", "this list", &SimControl::helpCommand},
    {"quit", "", "ends the simulator", &SimControl::quit},
};

// The delay set here is how long insertCard waits before mounting, and what its answers report.
SimControl::SimControl(SimInstrument* instrument, int cardMountDelayMs, QObject* parent)
    : QObject(parent)
    , m_instrument(instrument)
{
    m_mountTimer.setSingleShot(true);
    m_mountTimer.setInterval(cardMountDelayMs);
    connect(&m_mountTimer, &QTimer::timeout, this, &SimControl::mountPendingCard);
}

QString SimControl::execute(const QString& line)
{
    // Splits on runs of whitespace, so "  charge   50 " gives charge and [50]. A blank line gives
    // an empty answer, not an error.
    QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QString();
    // Only the command name is lowered, so arguments stay case-sensitive: "KEY UP" finds key but
    // rejects UP.
    const QString name = words.takeFirst().toLower();
    const auto command = std::find_if(std::begin(kCommands), std::end(kCommands),
        [&name](const Command& c) { return name == QLatin1String(c.name); });
    if (command == std::end(kCommands))
        return error(QStringLiteral("unknown command \"%1\" (try help)").arg(name));
    // Calls the handler through its member pointer, with the words after the name.
    return (this->*(command->handler))(words);
}

// One line a command, then the answers the bus leaves to each node and what
// this simulator makes of them.
QString SimControl::help()
{
    QString text = QStringLiteral("ok: commands\n");
    for (const Command& command : kCommands) {
        const QString usage = QString::fromLatin1(command.name) + QLatin1Char(' ') + QLatin1String(command.usage);
        // The width of -24 pads the usage on the right to 24 columns so the descriptions line up;
        // a longer usage pushes its description further right.
        text += QStringLiteral("  %1  %2\n").arg(usage.trimmed(), -24).arg(QLatin1String(command.what));
    }
    return text
        + QStringLiteral("\nanswers left open on the bus, as this simulator gives them:\n"
                         "  keypad controller, vibration request (command 82): answers command 83 with the request's "
                         "payload\n"
                         "  master, load settings (command 116): answers 117 only; the touch screen asks for the "
                         "system data itself");
}

QString SimControl::card(const QStringList& args)
{
    const QString action = args.value(0);
    // The folder default is computed for every action, but only insert and mount read it; update
    // reads its own arguments from the second word on.
    const QString folder = args.value(1, SimDeviceRoot::defaultCardFolder());
    if (action == QLatin1String("insert"))
        return insertCard(folder);
    if (action == QLatin1String("update"))
        return insertUpdateCard(args.mid(1));
    // Only marks the card as seen; it stays unmounted until mount is typed or a timer started by
    // an earlier insert fires.
    if (action == QLatin1String("present")) {
        SimDeviceRoot::setCardPresent(true);
        return QStringLiteral("ok: card present");
    }
    // Mounts at once, without the delay, from the given or default folder.
    if (action == QLatin1String("mount")) {
        m_cardFolder = folder;
        return mountPendingCard();
    }
    if (action == QLatin1String("remove")) {
        // Stopping the timer first keeps a card inserted moments ago from mounting after it has
        // been pulled.
        m_mountTimer.stop();
        SimDeviceRoot::unmountCard();
        SimDeviceRoot::setCardPresent(false);
        return QStringLiteral("ok: card removed");
    }
    return error(QStringLiteral(
        "card insert [folder] | update [folder] [x.y.z] [head-bytes keypad-bytes [pushes]] | present | mount [folder] "
        "| remove"));
}

// The card is seen at once and mounted when the timer fires; a second insert before then restarts
// the timer with the new folder.
QString SimControl::insertCard(const QString& folder)
{
    SimDeviceRoot::setCardPresent(true);
    m_cardFolder = folder;
    m_mountTimer.start();
    return QStringLiteral("ok: card present, mounted in %1 ms").arg(m_mountTimer.interval());
}

// An update card: a package for either band and every keypad type (head
// images of both bands, the three keypad images, a small file-system image,
// optionally the battery-board and head-display images) and the script that
// installs the image; then inserted like any card, so the
// program offers the update once it is mounted.
QString SimControl::insertUpdateCard(const QStringList& args)
{
    // Defaults are version 1.1.0, 70000 head bytes and 20000 keypad bytes. Each version part must
    // fit one byte, so 1.2.300 fails. A fifth word must be "pushes", and both sizes must come
    // before it.
    const QString folder = args.value(0, SimDeviceRoot::defaultCardFolder());
    const QString version = args.value(1, QStringLiteral("1.1.0"));
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$")).match(version);
    bool headOk = true;
    bool keypadOk = true;
    const int headBytes = args.size() > 2 ? args.at(2).toInt(&headOk) : 70000;
    const int keypadBytes = args.size() > 3 ? args.at(3).toInt(&keypadOk) : 20000;
    const bool pushes = args.value(4) == QLatin1String("pushes");
    if (!match.hasMatch() || match.captured(1).toInt() > 255 || match.captured(2).toInt() > 255
        || match.captured(3).toInt() > 255 || !headOk || !keypadOk || headBytes < 0 || keypadBytes < 0
        || args.size() > 5 || (args.size() == 5 && !pushes))
        return error(QStringLiteral("card update [folder] [major.minor.build] [head-bytes keypad-bytes [pushes]]"));
    UpdatePackageWriter writer;
    writer.setVersion(static_cast<quint8>(match.captured(1).toInt()), static_cast<quint8>(match.captured(2).toInt()),
        static_cast<quint8>(match.captured(3).toInt()));
    // The file-system image is 4096 filler bytes; each section carries an 8-byte header and then
    // data of the requested size.
    writer.setImage(QByteArray(4096, '\x5a'));
    writer.addSection(QStringLiteral("ha24"), firmwareSection("HCC24", headBytes));
    writer.addSection(QStringLiteral("ha900"), firmwareSection("HCC900", headBytes));
    writer.addSection(QStringLiteral("ka"), firmwareSection("KEY", keypadBytes));
    writer.addSection(QStringLiteral("ka_any_xc7s6"), firmwareSection("KEY_7S6", keypadBytes));
    writer.addSection(QStringLiteral("ka_any_xc7s25"), firmwareSection("KEY_7S25", keypadBytes));
    // The battery-board and head-display images always carry 1000 data bytes, whatever sizes were
    // given.
    if (pushes) {
        writer.addSection(QStringLiteral("OR2BA"), firmwareSection("BBM", 1000));
        writer.addSection(QStringLiteral("OR2HA"), firmwareSection("HDC", 1000));
    }
    QString writeError;
    const QString script = folder + QStringLiteral("/__up__vantor.sh");
    // The signature is made with the development key over claims for both the package and the
    // script text. The script written below is therefore exactly kUpdateScript.
    const QByteArray signature = UpdateSignature::make(UpdateSignature::claimsFor(writer.package(), kUpdateScript),
        SimDeviceRoot::developmentSigningKey(), &writeError);
    // The steps run in order and stop at the first failure. A failed signature writes nothing, but
    // a later failure can leave earlier files behind. The script ends up executable by its owner
    // only.
    if (signature.isEmpty() || !QDir().mkpath(folder)
        || !writer.write(folder + QStringLiteral("/qvx_vantor_update.bin"), &writeError)
        || !writeCardFile(folder + QStringLiteral("/qvx_vantor_update.sig"), signature)
        || !writeCardFile(script, kUpdateScript)
        || !QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return error(QStringLiteral("cannot write the update card in %1 %2").arg(folder, writeError));
    // The card goes through the normal mount delay, so the program sees the update only after
    // mounting.
    insertCard(folder);
    return QStringLiteral("ok: update card %1 present, mounted in %2 ms").arg(version).arg(m_mountTimer.interval());
}

QString SimControl::mountPendingCard()
{
    // Called by card mount and by the timer, whose call discards this answer; it marks the card
    // present first, so a mounted card also reads as present.
    SimDeviceRoot::setCardPresent(true);
    if (!SimDeviceRoot::mountCard(m_cardFolder))
        return error(QStringLiteral("cannot mount %1").arg(m_cardFolder));
    return QStringLiteral("ok: card mounted from %1").arg(m_cardFolder);
}

QString SimControl::mains(const QStringList& args)
{
    const QString state = args.value(0);
    if (state != QLatin1String("on") && state != QLatin1String("off"))
        return error(QStringLiteral("mains on|off"));
    m_instrument->batteryBoard()->setMains(state == QLatin1String("on"));
    return QStringLiteral("ok: mains ") + state;
}

QString SimControl::charge(const QStringList& args)
{
    bool ok = false;
    const int percent = args.value(0).toInt(&ok);
    if (!ok || percent < 0 || percent > 100)
        return error(QStringLiteral("charge <0-100>"));
    m_instrument->batteryBoard()->setCharge(percent);
    return QStringLiteral("ok: charge %1%").arg(percent);
}

QString SimControl::target(const QStringList& args)
{
    // A negative value means an unknown name; the error lists every name the scenario accepts.
    const int target = SimScenario::targetFromName(args.value(0));
    if (target < 0)
        return error(QStringLiteral("target ") + SimScenario::targetNames().join(QLatin1Char('|')));
    m_instrument->radio()->scenario().setTarget(static_cast<SimScenario::Target>(target));
    return QStringLiteral("ok: target ") + args.value(0);
}

QString SimControl::key(const QStringList& args)
{
    const int code = valueOf(kKeys, args.value(0));
    if (code < 0)
        return error(QStringLiteral("key up|down|voldown|volup|audio|set|menu|power"));
    // A press and its release in a row: first the key's bit, then 0 for no key held.
    m_instrument->master()->keyEvent(static_cast<quint8>(code));
    m_instrument->master()->keyEvent(0);
    return QStringLiteral("ok: key ") + args.value(0);
}

QString SimControl::stop(const QStringList&)
{
    // Stop and resume differ only in this flag; the help text gives the command the master sends.
    m_instrument->setTouchScreenSending(false);
    return QStringLiteral("ok: touch screen told to stop sending");
}

QString SimControl::resume(const QStringList&)
{
    m_instrument->setTouchScreenSending(true);
    return QStringLiteral("ok: touch screen told to resume sending");
}

QString SimControl::silence(const QStringList& args)
{
    return setSilenced(args, true);
}

QString SimControl::unsilence(const QStringList& args)
{
    return setSilenced(args, false);
}

// Shared by silence and unsilence; the node must be one the instrument plays, given by name or id.
QString SimControl::setSilenced(const QStringList& args, bool silenced)
{
    const int id = playedNode(args.value(0));
    if (id < 0)
        return error(QStringLiteral("node master|radio|battery|head|keypad or 70|71|72|74|75"));
    m_instrument->setSilenced(static_cast<quint8>(id), silenced);
    return QStringLiteral("ok: node %1 %2").arg(id).arg(silenced ? "silent" : "speaking");
}

QString SimControl::corrupt(const QStringList& args)
{
    // With no argument, the corruption is a bad checksum.
    const int corruption = valueOf(kCorruptions, args.value(0, QStringLiteral("checksum")));
    if (corruption < 0)
        return error(QStringLiteral("corrupt checksum|garbage|length|truncated"));
    m_instrument->sendCorrupt(static_cast<SimInstrument::Corruption>(corruption));
    return QStringLiteral("ok: corrupt bytes sent");
}

QString SimControl::noise(const QStringList& args)
{
    bool ok = false;
    // Noise takes a percent from 0 to 100, unlike ber, lose and chaos, which take a share from 0
    // to 1.
    const double percent = args.value(0).toDouble(&ok);
    if (!ok || percent < 0 || percent > 100)
        return error(QStringLiteral("noise <0-100>"));
    m_instrument->setNoise(percent);
    return QStringLiteral("ok: noise %1%").arg(percent);
}

// A node the instrument has, by name or id; -1 otherwise.
int SimControl::playedNode(const QString& name) const
{
    // The id must be among the instrument's nodes, so a known name of a node this instrument does
    // not play also gives -1.
    const int id = nodeId(name);
    return m_instrument->nodeIds().contains(static_cast<quint8>(id)) ? id : -1;
}

QString SimControl::bitErrors(const QStringList& args)
{
    const double rate = faultRate(args);
    if (rate < 0)
        return error(QStringLiteral("ber <bit error rate, 0 to 1>"));
    m_instrument->lineFaults().setBitErrorRate(rate);
    return QStringLiteral("ok: bit error rate %1").arg(rate);
}

QString SimControl::lostBytes(const QStringList& args)
{
    const double rate = faultRate(args);
    if (rate < 0)
        return error(QStringLiteral("lose <share of the bytes, 0 to 1>"));
    m_instrument->lineFaults().setByteLossRate(rate);
    return QStringLiteral("ok: byte loss rate %1").arg(rate);
}

QString SimControl::delay(const QStringList& args)
{
    const int id = playedNode(args.value(0));
    bool ok = false;
    const int ms = args.value(1).toInt(&ok);
    // Needs exactly a played node and a delay of 0 or more: "delay head" and "delay head 5 6" both
    // fail.
    if (id < 0 || !ok || ms < 0 || args.size() != 2)
        return error(QStringLiteral("delay <node> <ms>"));
    m_instrument->answerShaper().setDelay(static_cast<quint8>(id), ms);
    return QStringLiteral("ok: node %1 sends %2 ms late").arg(id).arg(ms);
}

QString SimControl::drop(const QStringList& args)
{
    const int id = playedNode(args.value(0));
    const int command = commandCode(args.value(1));
    // With two words the count is 1. With three words the third must be a number. With any other
    // number of words, ok stays false. A count of 0 is accepted and passed on.
    bool ok = args.size() == 2;
    const int count = args.size() == 3 ? args.at(2).toInt(&ok) : 1;
    if (id < 0 || command < 0 || !ok || count < 0)
        return error(QStringLiteral("drop <node> <command 0-255> [count]"));
    m_instrument->answerShaper().drop(static_cast<quint8>(id), command, count);
    return QStringLiteral("ok: node %1 loses its next %2 of command %3").arg(id).arg(count).arg(command);
}

QString SimControl::twice(const QStringList& args)
{
    const int id = playedNode(args.value(0));
    const int command = commandCode(args.value(1));
    if (id < 0 || command < 0 || args.size() != 2)
        return error(QStringLiteral("twice <node> <command 0-255>"));
    // Only the node's next frame with this code is doubled, as the answer says.
    m_instrument->answerShaper().doubleNext(static_cast<quint8>(id), command);
    return QStringLiteral("ok: node %1 sends its next command %2 twice").arg(id).arg(command);
}

QString SimControl::chaos(const QStringList& args)
{
    const double share = faultRate(args);
    if (share < 0)
        return error(QStringLiteral("chaos <share of the answers, 0 to 1>"));
    m_instrument->answerShaper().setRandomShare(share);
    return QStringLiteral("ok: answers shaped at random %1").arg(share);
}

QString SimControl::reboot(const QStringList& args)
{
    const int id = playedNode(args.value(0));
    if (id < 0 || args.size() != 1)
        return error(QStringLiteral("reboot <node>"));
    m_instrument->reboot(static_cast<quint8>(id));
    return QStringLiteral("ok: node %1 rebooting").arg(id);
}

QString SimControl::foreign(const QStringList& args)
{
    bool ok = false;
    const double share = args.value(0).toDouble(&ok);
    if (!ok || share < 0 || share > 1 || args.size() != 1)
        return error(QStringLiteral("foreign <share of the line, 0 to 1>"));
    // The line's byte rate at this moment is passed along with the share.
    m_instrument->setForeignTraffic(share, lineBytesPerSecond());
    return QStringLiteral("ok: foreign frames take %1 of the line").arg(share);
}

QString SimControl::badSum(const QStringList& args)
{
    const int id = nodeId(args.value(0));
    // Only the head and the keypad controller have this flash fault. The name is checked against
    // these two ids, not against the played nodes.
    SimFlashNode* node = id == NodeHead ? m_instrument->head() : id == NodeKeypad ? m_instrument->keypad() : nullptr;
    if (!node || args.size() != 1)
        return error(QStringLiteral("badsum head|keypad"));
    node->setReportingBadSum(true);
    return QStringLiteral("ok: node %1 reports a wrong sum on its next write").arg(id);
}

// The line's bytes a second at the rate the program set, the bus's own rate
// while nobody has set one.
int SimControl::lineBytesPerSecond() const
{
    // A line that is missing or reports a rate of 0 or less falls back to the bus's rate. The
    // division rounds down to whole bytes a second.
    const qint32 baud = m_line && m_line->baudRate() > 0 ? m_line->baudRate() : kBusBaudRate;
    return baud / SimLinePacer::kBitsPerByte;
}

QString SimControl::systemData(const QStringList&)
{
    // Prints the bytes as hex pairs separated by spaces.
    return QStringLiteral("ok: system data ") + QString::fromLatin1(m_instrument->master()->systemData().toHex(' '));
}

QString SimControl::oscillator(const QStringList& args)
{
    const QString state = args.value(0);
    if (state != QLatin1String("stopped") && state != QLatin1String("running"))
        return error(QStringLiteral("oscillator stopped|running"));
    m_instrument->batteryBoard()->setOscillatorStopped(state == QLatin1String("stopped"));
    return QStringLiteral("ok: oscillator ") + state;
}

QString SimControl::clock(const QStringList& args)
{
    const QString value = args.value(0);
    bool offset = false;
    const int seconds = value.toInt(&offset);
    // toInt accepts a leading sign, so "+30" and "-30" move the host's current time by 30 seconds.
    // A bare "30" is not taken as an offset and is parsed as an ISO date instead.
    const bool relative = offset && (value.startsWith(QLatin1Char('+')) || value.startsWith(QLatin1Char('-')));
    const QDateTime time
        = relative ? QDateTime::currentDateTime().addSecs(seconds) : QDateTime::fromString(value, Qt::ISODate);
    if (!time.isValid())
        return error(QStringLiteral("clock <yyyy-MM-ddThh:mm:ss> | +<seconds> | -<seconds>"));
    m_instrument->batteryBoard()->setClock(time);
    return QStringLiteral("ok: clock ") + time.toString(Qt::ISODate);
}

QString SimControl::status(const QStringList&)
{
    const SimMaster* master = m_instrument->master();
    const SimBatteryBoard* battery = m_instrument->batteryBoard();
    QStringList silent;
    // Lists the ids of silenced nodes separated by spaces; empty brackets mean no node is
    // silenced.
    for (quint8 id : m_instrument->nodeIds()) {
        if (m_instrument->isSilenced(id))
            silent.append(QString::number(id));
    }
    // Three pieces joined into one line: modes, battery, card and noise; then the other line
    // faults and answer shaping; then the line's own counters.
    return QStringLiteral("ok: mode %1 power %2 charge %3% mains %4 target %5 card %6 silent [%7] "
                          "noise %8% (%9 of %10 bytes damaged)")
               .arg(master->operatingMode())
               .arg(master->powerLevel())
               .arg(battery->charge())
               .arg(onOff(battery->isOnMains()))
               .arg(SimScenario::targetNames().value(m_instrument->radio()->scenario().target()))
               .arg(SimDeviceRoot::isCardMounted()      ? QStringLiteral("mounted")
                       : SimDeviceRoot::isCardPresent() ? QStringLiteral("present")
                                                        : QStringLiteral("absent"))
               .arg(silent.join(QLatin1Char(' ')))
               .arg(m_instrument->noise())
               .arg(m_instrument->bytesDamaged())
               .arg(m_instrument->bytesThroughNoise())
        + QStringLiteral(" ber %1 (%2 bits flipped, %3 frames damaged past their checksum) lose %4 (%5 bytes)"
                         " foreign %6 (%7 frames) chaos %8 (%9 answers shaped)")
              .arg(m_instrument->lineFaults().bitErrorRate())
              .arg(m_instrument->lineFaults().bitsFlipped())
              .arg(m_instrument->framesDamagedUnseen())
              .arg(m_instrument->lineFaults().byteLossRate())
              .arg(m_instrument->lineFaults().bytesLost())
              .arg(m_instrument->foreignTraffic().share())
              .arg(m_instrument->foreignTraffic().framesSent())
              .arg(m_instrument->answerShaper().randomShare())
              .arg(m_instrument->answerShaper().randomFaults())
        + lineStatus();
}

// What the line moved in the last whole second, each way.
QString SimControl::lineStatus() const
{
    // With no line attached, the status ends after the fault counters.
    if (!m_line)
        return QString();
    return QStringLiteral(" line %1 baud %2 to-program %3 B/s from-program %4 B/s overrun %5 B lost-while-closed %6 B")
        .arg(m_line->baudRate())
        .arg(m_line->isPaced() ? QStringLiteral("paced") : QStringLiteral("unpaced"))
        .arg(m_line->bytesPerSecondToProgram())
        .arg(m_line->bytesPerSecondFromProgram())
        .arg(m_line->bytesOverrun())
        .arg(m_line->bytesLostWhileClosed());
}

QString SimControl::helpCommand(const QStringList&)
{
    return help();
}

QString SimControl::quit(const QStringList&)
{
    // Ending the program is left to whatever is connected to quitRequested; the answer is still
    // returned to the caller.
    emit quitRequested();
    return QStringLiteral("ok: quitting");
}
