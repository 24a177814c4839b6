// The shared look of every image: the style sheet's colours, the measurement
// colours, and the few drawing primitives that all image families reuse.
#pragma once

#include <QColor>
#include <QPainter>
#include <QString>

namespace Ink {

inline const QColor buttonFace(0x4c, 0x4d, 0x4f);
inline const QColor buttonBorder(0x81, 0x82, 0x85);
inline const QColor text(0xb1, 0xb1, 0xb1);
inline const QColor glyph(0xd2, 0xd3, 0xd5);
inline const QColor dim(0x6b, 0x6c, 0x70);
inline const QColor accent(0x97, 0xb1, 0xbf);
inline const QColor txGreen(0, 159, 0);
inline const QColor rx2Red(255, 0, 0);
inline const QColor rx3Yellow(255, 255, 0);
inline const QColor well(0x07, 0x08, 0x09);
inline const QColor caseFill(0x2a, 0x2b, 0x2e);
inline const QColor caseEdge(0x45, 0x46, 0x4a);
inline const QColor darkInk(0x10, 0x11, 0x12);

// Material Icons code points used by the glyph-based images.
enum class Icon : ushort {
    Home = 0xe88a,
    Build = 0xe869,
    VolumeUp = 0xe050,
    VolumeOff = 0xe04f,
    Speaker = 0xe04e,
    PhotoCamera = 0xe412,
    Plug = 0xe63c,
    FlashlightOn = 0xf00b,
    FlashlightOff = 0xf00a,
    Highlight = 0xe25f,
    Antenna = 0xe8bf,
    Tethering = 0xe1e2,
    SdCard = 0xe623,
    Vibration = 0xe62d,
    Brightness = 0xe3ab,
    Headphones = 0xf01f,
    SpeakerBox = 0xe32d,
    Hearing = 0xe023,
    MusicNote = 0xe405,
    Equalizer = 0xe1b8,
    SaveToDevice = 0xe8d7,
    FolderMove = 0xe675,
    Download = 0xf090,
    Restore = 0xe8ba,
    Screenshot = 0xf056,
    TouchApp = 0xe913,
    ArrowBack = 0xe5c4,
    ChevronLeft = 0xe5cb,
    ChevronRight = 0xe5cc,
    Dashboard = 0xe871,
    Waves = 0xe176,
    PowerButton = 0xe8ac,
    Menu = 0xe5d2,
};

// The family name of the icon font, set once the generator has loaded it.
void setIconFamily(const QString& family);

QFont textFont(int pixelSize, bool bold = true);

// An icon-font glyph drawn in a pixelSize square whose top-left corner is at.
void icon(QPainter& p, Icon code, QPoint at, int pixelSize, const QColor& colour);

// Text centred in box, in DejaVu Sans.
void centredText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& colour);

// Tiny 3 x 5 pixel lettering for scales and tags: crisp at 1:1 where an
// outline font would blur. Covers the digits and the capitals of its tags.
int pixelTextWidth(const QString& text);
void pixelText(QPainter& p, QPoint topLeft, const QString& text, const QColor& colour);

// Filled triangle pointing right (dx = 1) or left (dx = -1), centred on row
// centreY, apex at column apexX, halfHeight rows above and below the centre;
// flat widens every row by that many columns on the side away from the apex.
void pixelArrowHead(QPainter& p, int apexX, int centreY, int halfHeight, int dx, const QColor& colour, int flat = 0);

QColor shade(const QColor& colour, int percent);

// The rounded, top-lit case of plates and tiles, filling size; returns its
// outline so that callers can draw inside it.
QRectF roundedCase(QPainter& p, const QSize& size, const QColor& top, const QColor& bottom, const QColor& border);

} // namespace Ink
