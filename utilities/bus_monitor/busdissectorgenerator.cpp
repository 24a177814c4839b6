/*
 * Builds the text of a Wireshark Lua dissector for the detector bus. Lua tables of node names,
 * command names, capture origins and payload fields are generated on the C++ side and placed
 * before a fixed dissector body, whose placeholder names are then replaced by the capture format's
 * constants. The payload tables come from probing each catalogue accessor with single-bit payloads
 * (layoutOf), which yields each field's offset, width and mask. lua() is the only entry point; the
 * helpers just return strings and share no state. The body reads nodes, commands, origins,
 * payload_protofields, payload_layout and clock_commands as locals, so the tables must come first
 * in the output.
 */
#include "busdissectorgenerator.h"

#include "busframetext.h"
#include "buspayloadfields.h"
#include "buspcapformat.h"
#include "buspcaprecord.h"
#include "vantorbusmsg.h"
#include "vantorbusvocabulary.h"

#include <QMap>
#include <QStringList>

namespace {
// The frame itself, the checks and the registration: the same for every
// command. Lua 5.2 (no integer division or bit operators).
const char kDissectorBody[] = R"LUA(
local proto = Proto("detbus", "Detector bus")

local pf = {
    version = ProtoField.uint8("detbus.capture.version", "Capture header version"),
    origin = ProtoField.uint8("detbus.capture.origin", "Seen", base.DEC, origins),
    line_bad = ProtoField.bool("detbus.capture.bad", "Rejected on the line (framing or checksum)", 8, nil, FLAG_BAD),
    sync = ProtoField.uint16("detbus.sync", "Sync", base.HEX),
    dst = ProtoField.uint8("detbus.dst", "Destination", base.DEC, nodes),
    src = ProtoField.uint8("detbus.src", "Source", base.DEC, nodes),
    cmd = ProtoField.uint8("detbus.cmd", "Command", base.DEC, commands),
    name = ProtoField.string("detbus.name", "Name"),
    sub = ProtoField.uint8("detbus.sub", "Sub-type"),
    len = ProtoField.uint16("detbus.len", "Payload length"),
    payload = ProtoField.bytes("detbus.payload", "Payload"),
    bytes = ProtoField.bytes("detbus.bytes", "Bytes"),
    checksum = ProtoField.uint16("detbus.checksum", "Checksum", base.HEX),
    checksum_good = ProtoField.bool("detbus.checksum.good", "Checksum good"),
    clock = ProtoField.string("detbus.clock", "Clock"),
}
for _, f in pairs(payload_protofields) do pf[f.abbr] = f.field end

local ex_checksum = ProtoExpert.new("detbus.checksum.bad", "Checksum error", expert.group.CHECKSUM, expert.severity.ERROR)
local ex_framing = ProtoExpert.new("detbus.framing.bad", "Framing error", expert.group.PROTOCOL, expert.severity.ERROR)
local ex_line = ProtoExpert.new("detbus.line.bad", "The receiver on the line rejected this frame",
    expert.group.PROTOCOL, expert.severity.WARN)
local ex_header = ProtoExpert.new("detbus.capture.unknown", "Unknown capture header version",
    expert.group.UNDECODED, expert.severity.WARN)

local field_list = {}
for _, f in pairs(pf) do field_list[#field_list + 1] = f end
proto.fields = field_list
proto.experts = { ex_checksum, ex_framing, ex_line, ex_header }

local function bcd(v) return math.floor(v / 16) * 10 + v % 16 end

-- The battery board's clock registers: seconds, minutes, hours (24-hour, or
-- 12-hour with an afternoon bit), day of week, day, month, year in the century.
local function clock_text(b, o)
    local hour = b:get_index(o + 2)
    local h
    if math.floor(hour / 64) % 2 == 1 then
        h = bcd(hour % 32)
        local afternoon = math.floor(hour / 32) % 2 == 1
        if h == 12 then h = afternoon and 12 or 0 elseif afternoon then h = h + 12 end
    else
        h = bcd(hour % 64)
    end
    return string.format("20%02d-%02d-%02d %02d:%02d:%02d", bcd(b:get_index(o + 6)), bcd(b:get_index(o + 5)),
        bcd(b:get_index(o + 4)), h, bcd(b:get_index(o + 1)), bcd(b:get_index(o) % 128))
end

local function node_name(id) return nodes[id] or tostring(id) end

function proto.dissector(tvb, pinfo, tree)
    local total = tvb:len()
    if total < FRAME_HEADER then return 0 end
    pinfo.cols.protocol = "DETBUS"
    local root = tree:add(proto, tvb(), "Detector bus")
    local version_item = root:add(pf.version, tvb(0, 1))
    if tvb(0, 1):uint() ~= HEADER_VERSION then version_item:add_proto_expert_info(ex_header) end
    root:add(pf.origin, tvb(1, 1))
    local line_item = root:add(pf.line_bad, tvb(2, 1))
    local line_bad = tvb(2, 1):uint() % 2 == 1
    if line_bad then line_item:add_proto_expert_info(ex_line) end

    local n = total - FRAME_HEADER
    local f = FRAME_HEADER
    local b = n > 0 and tvb:bytes(f, n) or nil
    local function framing_error(text)
        local item = n > 0 and root:add(pf.bytes, tvb(f, n)) or root
        item:add_proto_expert_info(ex_framing, text)
        pinfo.cols.info = "BAD " .. n .. " bytes: " .. text
        return total
    end
    if n < 8 or b:get_index(0) ~= 0x82 or b:get_index(1) ~= 0x8a then
        return framing_error("not a whole frame header")
    end

    root:add(pf.sync, tvb(f, 2))
    local dst, src, cmd = b:get_index(2), b:get_index(3), b:get_index(4)
    root:add(pf.dst, tvb(f + 2, 1))
    root:add(pf.src, tvb(f + 3, 1))
    root:add(pf.cmd, tvb(f + 4, 1))
    local name = commands[cmd] or "(unknown)"
    root:add(pf.name, tvb(f + 4, 1), name)
    root:add(pf.sub, tvb(f + 5, 1))
    local len = tvb(f + 6, 2):le_uint()
    root:add_le(pf.len, tvb(f + 6, 2))
    pinfo.cols.info = string.format("%s -> %s  %s (%d) sub %d len %d", node_name(src), node_name(dst), name, cmd,
        b:get_index(5), len)
    if len > MAX_PAYLOAD or n ~= len + 10 then
        return framing_error(string.format("length %d does not fit the %d bytes of the frame", len, n))
    end
    if len > 0 then
        local payload = root:add(pf.payload, tvb(f + 8, len))
        local layout = payload_layout[cmd] or {}
        for _, field in ipairs(layout) do
            if field.offset + field.width <= len then
                local range = tvb(f + 8 + field.offset, field.width)
                payload:add_le(field.field, range)
                -- A few whole numbers fit the summary line; the system data does not.
                if #layout <= 3 and field.mask == 0xff then
                    pinfo.cols.info:append(string.format("  %s=%d", field.name, range:le_uint()))
                end
            end
        end
        if clock_commands[cmd] and len >= 7 then
            local text = clock_text(b, 8)
            payload:add(pf.clock, tvb(f + 8, 7), text)
            pinfo.cols.info:append("  clock " .. text)
        end
    end

    local sum = 0
    for i = 2, 7 + len do sum = (sum + b:get_index(i)) % 65536 end
    local stated = tvb(f + 8 + len, 2):le_uint()
    local checksum_item = root:add_le(pf.checksum, tvb(f + 8 + len, 2))
    root:add(pf.checksum_good, tvb(f + 8 + len, 2), stated == sum)
    if stated ~= sum then
        checksum_item:add_proto_expert_info(ex_checksum,
            string.format("Checksum error: 0x%04x on the line, 0x%04x computed", stated, sum))
        pinfo.cols.info:append("  [CHECKSUM ERROR]")
    end
    return total
end

-- Captures of the bus use the first user link type (DLT 147).
local encap = (wtap_encaps and wtap_encaps.USER0) or (wtap and wtap.USER0) or 45
DissectorTable.get("wtap_encap"):add(encap, proto)
)LUA";

QString luaString(const QString& text)
{
    QString quoted = text;
    // Backslashes are doubled before quotes are escaped; the other order would also double the
    // backslash put in front of each quote. Example: say "hi" becomes "say \"hi\"" with the outer
    // quotes added.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Tries every one-byte id and keeps those that nodeName knows, i.e. all but "?", giving rows such
// as [72] = "MST", for the Destination and Source value strings and node_name() in the body.
QString nodeTable()
{
    QStringList rows;
    for (int id = 0; id < 256; ++id) {
        const QString name = BusFrameText::nodeName(quint8(id));
        if (name != QLatin1String("?"))
            rows.append(QStringLiteral("    [%1] = %2,").arg(id).arg(luaString(name)));
    }
    return QStringLiteral("local nodes = {\n%1\n}\n").arg(rows.join(QLatin1Char('\n')));
}

// Same scan over commands 0 to 255 through the vocabulary; a command without a word gets no row,
// and the dissector then shows "(unknown)" for it.
QString commandTable()
{
    QStringList rows;
    for (int command = 0; command < 256; ++command) {
        if (const VantorBusVocabulary::Word* word = VantorBusVocabulary::find(command))
            rows.append(QStringLiteral("    [%1] = %2,").arg(command).arg(luaString(QLatin1String(word->name))));
    }
    return QStringLiteral("local commands = {\n%1\n}\n").arg(rows.join(QLatin1Char('\n')));
}

// The numbers come from the BusPcapOrigin enumerators, so the labels follow the enum's values
// rather than numbers fixed in the Lua text.
QString originTable()
{
    return QStringLiteral(
        "local origins = {\n    [%1] = \"from the touch screen\",\n    [%2] = \"to the touch screen\",\n"
        "    [%3] = \"on the first tapped line\",\n    [%4] = \"on the second tapped line\",\n}\n")
        .arg(int(BusPcapOrigin::FromTouchScreen))
        .arg(int(BusPcapOrigin::ToTouchScreen))
        .arg(int(BusPcapOrigin::FirstDevice))
        .arg(int(BusPcapOrigin::SecondDevice));
}

// For each catalogue field and each command it is read for, probes the accessor's layout. It emits
// one ProtoField entry per distinct name, width and mask, plus a per-command list of layouts that
// point at those entries, plus the set of commands that carry a clock. A field that reads nothing
// for a command (width 0) is left out of that command's list.
QString fieldTables()
{
    // One ProtoField per field name and layout; a name read at a different
    // width by another command gets a field of its own.
    QMap<QString, QString> protoFields;
    QMap<int, QStringList> byCommand;
    for (const BusPayloadFields::Field& field : BusPayloadFields::all()) {
        for (int command : field.commands) {
            const BusDissectorGenerator::Layout layout = BusDissectorGenerator::layoutOf(command, field.read);
            if (layout.width == 0)
                continue;
            // Any width above 3 is declared uint32.
            const QString type = layout.width == 1 ? QStringLiteral("uint8")
                : layout.width == 2                ? QStringLiteral("uint16")
                : layout.width == 3                ? QStringLiteral("uint24")
                                                   : QStringLiteral("uint32");
            // A mask is kept only for one-byte fields; for wider fields 0xff stands for "all
            // bits". Example: name "mode", width 1, bits 0x0f gives the key "mode_1_15", because
            // arg() writes the mask in decimal.
            const quint8 mask = layout.width == 1 ? layout.mask : 0xff;
            QString key = QStringLiteral("%1_%2_%3").arg(QLatin1String(field.name)).arg(layout.width).arg(mask);
            QString abbr = QString::fromLatin1(field.name);
            // A name can already have an entry with another width or mask. In that case the new
            // entry's abbreviation gets the command number appended, so the detbus.* filter names
            // stay distinct while the first layout keeps the bare name.
            if (!protoFields.contains(key)) {
                const QString sameName = abbr + QLatin1Char('_');
                for (const QString& other : protoFields.keys()) {
                    // Only keys with exactly the two underscores of name_width_mask count as the
                    // same name, so "temp_max_2_255" is not taken for "temp".
                    if (other.startsWith(sameName) && other.count(QLatin1Char('_')) == 2) {
                        abbr += QStringLiteral("_%1").arg(command);
                        break;
                    }
                }
                // The unit is added in parentheses only when it is non-empty.
                const QString label = QString::fromLatin1(field.name)
                    + (*field.unit ? QStringLiteral(" (%1)").arg(QLatin1String(field.unit)) : QString());
                // The bitmask argument is written only when it is not 0xff, as two hex digits, so
                // Wireshark decodes just those bits of the byte.
                protoFields.insert(key,
                    QStringLiteral("    %1 = { abbr = %2, field = ProtoField.%3(\"detbus.%4\", %5, base.DEC, nil%6) },")
                        .arg(key, luaString(abbr), type, abbr, luaString(label),
                            mask != 0xff ? QStringLiteral(", 0x%1").arg(mask, 2, 16, QLatin1Char('0')) : QString()));
            }
            // Every command gets its own row even when it shares a ProtoField. The body uses
            // offset and width for its bounds check, and the layout count and the mask for its
            // rule on which values go on the summary line.
            byCommand[command].append(QStringLiteral("        { field = payload_protofields.%1.field, name = %2, "
                                                     "offset = %3, width = %4, mask = 0x%5 },")
                                          .arg(key, luaString(QLatin1String(field.name)))
                                          .arg(layout.offset)
                                          .arg(layout.width)
                                          .arg(mask, 2, 16, QLatin1Char('0')));
        }
    }
    // QMap iterates in ascending key order, so layout rows come out sorted by command, and the
    // ProtoField entries below sorted by key.
    QStringList layoutRows;
    for (auto it = byCommand.cbegin(); it != byCommand.cend(); ++it)
        layoutRows.append(
            QStringLiteral("    [%1] = {\n%2\n    },").arg(it.key()).arg(it.value().join(QLatin1Char('\n'))));
    // clock_commands becomes a Lua set such as { [5] = true, [9] = true }; the body decodes a
    // clock only for these commands and only when the payload has at least 7 bytes.
    QStringList clockRows;
    for (int command = 0; command < 256; ++command) {
        if (BusPayloadFields::carriesClock(command))
            clockRows.append(QStringLiteral("[%1] = true").arg(command));
    }
    // payload_protofields has to come before payload_layout, because each layout row reads
    // payload_protofields.<key>.field while the table is being built.
    return QStringLiteral(
        "local payload_protofields = {\n%1\n}\nlocal payload_layout = {\n%2\n}\nlocal clock_commands = { %3 }\n")
        .arg(QStringList(protoFields.values()).join(QLatin1Char('\n')), layoutRows.join(QLatin1Char('\n')),
            clockRows.join(QStringLiteral(", ")));
}
} // namespace

// For every bit of every payload byte, builds a full-length zero payload with just that bit set
// and asks the accessor to read it; a nonzero result marks the bit as read. The first byte with a
// read bit gives the offset and mask, and the last such byte ends the width. Example: a
// little-endian 16-bit value in bytes 2 and 3 gives offset 2, width 2, mask 0xff; bits 0 to 3 of
// byte 5 give offset 5, width 1, mask 0x0f.
BusDissectorGenerator::Layout BusDissectorGenerator::layoutOf(
    int command, const std::function<quint32(const VantorBusMsg&)>& read)
{
    // One bit at a time: the bits the accessor sees are the field's.
    Layout layout;
    // -1 means no byte has shown a read bit yet; if it stays -1, the width is 0.
    int last = -1;
    for (int offset = 0; offset < VantorBusMsg::kMaxPayload; ++offset) {
        quint8 bits = 0;
        for (int bit = 0; bit < 8; ++bit) {
            // A fresh payload for each probe, so exactly one bit is set each time the accessor
            // reads.
            QByteArray payload(VantorBusMsg::kMaxPayload, '\0');
            payload[offset] = char(1 << bit);
            // Only the payload changes between probes; the command, the node id and the zero
            // header field stay the same.
            if (read(VantorBusMsg(VantorBusMsgType(command), char(NodeTouchScreen), 0, payload)) != 0)
                bits |= quint8(1 << bit);
        }
        if (bits == 0)
            continue;
        // Only the first byte that is read sets the offset and mask; later bytes just move the
        // end. Bytes in between that are not read still count toward the width.
        if (last < 0) {
            layout.offset = offset;
            layout.mask = bits;
        }
        last = offset;
    }
    layout.width = last < 0 ? 0 : last - layout.offset + 1;
    return layout;
}

QString BusDissectorGenerator::lua()
{
    using namespace BusPcapFormat;
    QString body = QString::fromLatin1(kDissectorBody);
    // Each placeholder is replaced wherever it occurs in the body, e.g. MAX_PAYLOAD in the length
    // check and FLAG_BAD as the bitmask of the line_bad field.
    body.replace(QLatin1String("FRAME_HEADER"), QString::number(kFrameHeaderSize))
        .replace(QLatin1String("HEADER_VERSION"), QString::number(kFrameHeaderVersion))
        .replace(QLatin1String("FLAG_BAD"), QString::number(kFlagBad))
        .replace(QLatin1String("MAX_PAYLOAD"), QString::number(VantorBusMsg::kMaxPayload));
    // The header lines come first, then the tables, then the body that uses them.
    return QStringLiteral("-- Wireshark dissector of the detector bus, for captures with link type USER0 (147).\n"
                          "-- Generated by bus_dissector_gen from the bus vocabulary and the message catalogue;\n"
                          "-- edit those, not this file.\n")
        + nodeTable() + commandTable() + originTable() + fieldTables() + body;
}
