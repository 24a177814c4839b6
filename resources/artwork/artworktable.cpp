/*
 * Builds the list of images the generator draws, one row per image: its contact-sheet section, its
 * path below resources/, its canvas size and its painter from painters.h. Each section has its own
 * function returning rows in a fixed order, and artworkTable joins the sections into one vector,
 * selectors first and plates last. Canvas sizes come from shared constants so that images shown in
 * one place get one size, and most paths are built by screen(). Several rows reuse one painter
 * under two names or at two sizes.
 */
#include "artwork.h"
#include "painters.h"

using Controls::Sign;
using Ink::Icon;
using Keypad::Legend;
using Status::Detection;

namespace {

// Sizes follow the places that show each image. Where two places show one
// image at different icon sizes it takes the smaller of each dimension, so
// that neither scales it: home is shown at 36 x 28 and 54 x 26, the straight
// arrows at 54 x 26 and 56 x 24.
const QSize selector(80, 80);
// The size of most button icons; v_transmit_up and v_transmit_down take its transpose, 28 x 36.
const QSize buttonIcon(36, 28);
// By the rule above: 36 = min(36, 54) and 26 = min(28, 26).
const QSize homeIcon(36, 26);
// Likewise 54 = min(54, 56) and 24 = min(26, 24); only the two straight arrows use it.
const QSize arrowIcon(54, 24);
// Only curved_arrow_left uses it; the back image draws the same curved arrow on the 36 x 28 button
// canvas.
const QSize backIcon(56, 24);
// Shared by the h_ button and toggle images and by the rx1 and tx1 toggles; h_ry_lr and h_ry_tb
// use viewIcon instead.
const QSize switchIcon(36, 22);
const QSize viewIcon(56, 24);
// Every status bar row uses it, matching the 34 x 34 in that section's title.
const QSize statusIcon(34, 34);
// Every setup row uses it except mute_on_32x20, which sets its own 32 x 20.
const QSize setupIcon(32, 32);
// keyWide and keyTall are transposes: up and down keys lie wide, left and right keys stand tall,
// and each key has a larger variant written out in keyArtwork.
const QSize keyWide(82, 60);
const QSize keyTall(60, 82);
// keySet, keyAudio and keyPower are near-square, and each is shared by two rows: the keypad_ one
// and the plain *_button one.
const QSize keySet(59, 58);
const QSize keyAudio(47, 47);
const QSize keyPower(47, 46);
// All three menu key rows use it.
const QSize keyMenu(65, 50);
// The size of all three nomenclature plates.
const QSize namePlate(440, 96);

// Bar-graph geometry: a track 190 rows tall holds a 166-row bar plus its two
// 4-row caps; pieces are 20 wide, fill steps 2 rows; scales and markers are
// sized so that their tick or line rows land on the bar top they refer to.
const QSize track(36, 190);
// With 2-row steps, a full 166-row bar takes 83 fill pieces.
const QSize barStep(20, 2);
// The two caps add 8 rows: 166 + 8 = 174 of the track's 190.
const QSize barCap(20, 4);

// Section titles, used as each row's group; the sizes in three of them are plain text and do not
// follow the constants.
const QString selectors = "Screen selectors (80 x 80)";
const QString buttons = "Button icons";
const QString switches = "Trace and band switches";
const QString meter = "Bar-graph pieces";
const QString status = "Status bar (34 x 34)";
const QString keys = "Keypad keys";
const QString setup = "Setup icons (32 x 32)";
const QString plates = "Backgrounds and name plates";

// Paths of the screens' images: screen("home") gives images/images/home, that is
// resources/images/images/home.png.
QString screen(const char* name)
{
    return QString("images/images/") + name;
}

// Four selector paths are written out and sit directly in images/; only the spectrum selector goes
// through screen() into images/images/.
QVector<Artwork> selectorArtwork()
{
    return {
        {selectors, "images/barscreen80", selector, Tiles::barGraph()},
        {selectors, "images/chartrec80", selector, Tiles::chartRecorder()},
        {selectors, "images/freqscan80", selector, Tiles::frequencyScan()},
        {selectors, screen("SpectralDisplayButton"), selector, Tiles::spectrum()},
        {selectors, "images/Keyscreen80", selector, Tiles::keypad()},
    };
}

QVector<Artwork> buttonArtwork()
{
    // The glyph and speakerWithSign rows pass 24 on the button canvases and 20 on the 22-row h_
    // canvases. Some images share a painter: audio_off and mute draw the same VolumeOff glyph,
    // back and curved_arrow_left draw the same curved arrow on different canvases, and the
    // transmit steps appear at three sizes.
    return {
        {buttons, screen("audio_on"), buttonIcon, Controls::glyph(Icon::VolumeUp, 24)},
        {buttons, screen("audio_off"), buttonIcon, Controls::glyph(Icon::VolumeOff, 24)},
        {buttons, screen("audio_change"), buttonIcon, Controls::speakerWithSign(Sign::UpDown, 24)},
        {buttons, screen("audio_down"), buttonIcon, Controls::speakerWithSign(Sign::Minus, 24)},
        {buttons, screen("audio_up"), buttonIcon, Controls::speakerWithSign(Sign::Plus, 24)},
        {buttons, screen("mute"), buttonIcon, Controls::glyph(Icon::VolumeOff, 24)},
        {buttons, screen("listen"), buttonIcon, Controls::glyph(Icon::Hearing, 24)},
        {buttons, screen("tone"), buttonIcon, Controls::glyph(Icon::MusicNote, 24)},
        {buttons, screen("home"), homeIcon, Controls::glyph(Icon::Home, 24)},
        {buttons, screen("tools"), buttonIcon, Controls::glyph(Icon::Build, 24)},
        {buttons, screen("back"), buttonIcon, Controls::curvedArrow()},
        {buttons, screen("plus"), buttonIcon, Controls::sign(Sign::Plus)},
        {buttons, screen("minus"), buttonIcon, Controls::sign(Sign::Minus)},
        {buttons, screen("transmit_up"), buttonIcon, Controls::transmitStep(1)},
        {buttons, screen("transmit_down"), buttonIcon, Controls::transmitStep(-1)},
        {buttons, screen("v_transmit_up"), buttonIcon.transposed(), Controls::transmitStep(1)},
        {buttons, screen("v_transmit_down"), buttonIcon.transposed(), Controls::transmitStep(-1)},
        {buttons, screen("straight_arrow_left"), arrowIcon, Controls::straightArrow(-1)},
        {buttons, screen("straight_arrow_right"), arrowIcon, Controls::straightArrow(1)},
        {buttons, screen("curved_arrow_left"), backIcon, Controls::curvedArrow()},
        {buttons, screen("h_stratight_arrow_left"), switchIcon, Controls::straightArrow(-1)},
        {buttons, screen("h_straight_arrow_right"), switchIcon, Controls::straightArrow(1)},
        {buttons, screen("h_curved_arrow_left"), switchIcon, Controls::curvedArrow()},
        {buttons, screen("h_home"), switchIcon, Controls::glyph(Icon::Home, 20)},
        {buttons, screen("h_tools"), switchIcon, Controls::glyph(Icon::Build, 20)},
        {buttons, screen("h_headlamp"), switchIcon, Controls::glyph(Icon::FlashlightOn, 20)},
        {buttons, screen("h_audio_down"), switchIcon, Controls::speakerWithSign(Sign::Minus, 20)},
        {buttons, screen("h_audio_up"), switchIcon, Controls::speakerWithSign(Sign::Plus, 20)},
        {buttons, screen("h_transmit_down"), switchIcon, Controls::transmitStep(-1)},
        {buttons, screen("h_transmit_up"), switchIcon, Controls::transmitStep(1)},
    };
}

QVector<Artwork> switchArtwork()
{
    // Each toggle passes a label, an ink and a flag. The flag is true for every coloured name and
    // false for every gray one, and tx1_yellow alone pairs the TX1 label with rx3Yellow.
    return {
        {switches, screen("h_transmit_green"), switchIcon, Controls::toggle("TX", Ink::txGreen, true)},
        {switches, screen("h_transmit_gray"), switchIcon, Controls::toggle("TX", Ink::txGreen, false)},
        {switches, screen("h_rx2_red"), switchIcon, Controls::toggle("RX2", Ink::rx2Red, true)},
        {switches, screen("h_rx2_gray"), switchIcon, Controls::toggle("RX2", Ink::rx2Red, false)},
        {switches, screen("h_rx3_yellow"), switchIcon, Controls::toggle("RX3", Ink::rx3Yellow, true)},
        {switches, screen("h_rx3_gray"), switchIcon, Controls::toggle("RX3", Ink::rx3Yellow, false)},
        {switches, screen("rx1_green"), switchIcon, Controls::toggle("TX1", Ink::txGreen, true)},
        {switches, screen("rx1_gray"), switchIcon, Controls::toggle("TX1", Ink::txGreen, false)},
        {switches, screen("tx1_green"), switchIcon, Controls::toggle("TX1", Ink::txGreen, true)},
        {switches, screen("tx1_yellow"), switchIcon, Controls::toggle("TX1", Ink::rx3Yellow, true)},
        {switches, screen("tx1_gray"), switchIcon, Controls::toggle("TX1", Ink::txGreen, false)},
        {switches, screen("h_ry_lr"), viewIcon, Controls::viewSwitch(true)},
        {switches, screen("h_ry_tb"), viewIcon, Controls::viewSwitch(false)},
    };
}

QVector<Artwork> meterArtwork()
{
    // txGreen, rx2Red and rx3Yellow each get a top cap, a fill step and a bottom cap, while the
    // accent colour gets a fill step only. Scales and markers carry their own sizes inline, fitted
    // as the geometry note above says.
    return {
        {meter, screen("sliderbar"), track, Measurement::track()},
        {meter, screen("power_scale"), QSize(26, 172), Measurement::powerScale()},
        {meter, screen("threshold_scale"), QSize(30, 87), Measurement::tripScale()},
        {meter, screen("power_bar_top"), barCap, Measurement::barTop(Ink::txGreen)},
        {meter, screen("power_bar_fill"), barStep, Measurement::barFill(Ink::txGreen)},
        {meter, screen("power_bar_bottom"), barCap, Measurement::barBottom(Ink::txGreen)},
        {meter, screen("rx2_bar_top"), barCap, Measurement::barTop(Ink::rx2Red)},
        {meter, screen("rx2_bar_fill"), barStep, Measurement::barFill(Ink::rx2Red)},
        {meter, screen("rx2_bar_bottom"), barCap, Measurement::barBottom(Ink::rx2Red)},
        {meter, screen("rx3_bar_top"), barCap, Measurement::barTop(Ink::rx3Yellow)},
        {meter, screen("rx3_bar_fill"), barStep, Measurement::barFill(Ink::rx3Yellow)},
        {meter, screen("rx3_bar_bottom"), barCap, Measurement::barBottom(Ink::rx3Yellow)},
        {meter, screen("rx_bar_fill"), barStep, Measurement::barFill(Ink::accent)},
        {meter, screen("threshold_rule"), QSize(38, 5), Measurement::powerMarker()},
        {meter, screen("auto_pwr"), QSize(20, 19), Measurement::autoPowerTag()},
        {meter, screen("threshold_btn_rule2"), QSize(130, 13), Measurement::tripMarker()},
    };
}

QVector<Artwork> statusArtwork()
{
    // Used only by headlamp_on; the other two headlamp glyphs and the camera use Ink::text.
    const QColor lamp(0xff, 0xf1, 0xc4);
    // Battery levels run in eighths of 100, rounded half up: 87.5 gives 88, 62.5 gives 63 and 12.5
    // gives 13. semi_conductor_off and semiconductor_off draw the same image, and corrosive_on
    // differs from corrosive_yellow only in its third argument, false.
    return {
        {status, screen("camera"), statusIcon, Controls::glyph(Icon::PhotoCamera, 24, Ink::text)},
        {status, screen("battery_100"), statusIcon, Status::battery(100)},
        {status, screen("battery_88"), statusIcon, Status::battery(88)},
        {status, screen("battery_75"), statusIcon, Status::battery(75)},
        {status, screen("battery_63"), statusIcon, Status::battery(63)},
        {status, screen("battery_50"), statusIcon, Status::battery(50)},
        {status, screen("battery_38"), statusIcon, Status::battery(38)},
        {status, screen("battery_25"), statusIcon, Status::battery(25)},
        {status, screen("battery_13"), statusIcon, Status::battery(13)},
        {status, screen("battery_0"), statusIcon, Status::battery(0)},
        {status, screen("battery2"), statusIcon, Status::chargingBattery()},
        {status, screen("ac_power"), statusIcon, Status::mains()},
        {status, screen("semi_conductor_on"), statusIcon, Status::detection(Detection::Semiconductor, true)},
        {status, screen("semi_conductor_off"), statusIcon, Status::detection(Detection::Semiconductor, false)},
        {status, screen("semiconductor_off"), statusIcon, Status::detection(Detection::Semiconductor, false)},
        {status, screen("corrosive_yellow"), statusIcon, Status::detection(Detection::Corrosive, true)},
        {status, screen("corrosive_on"), statusIcon, Status::detection(Detection::Corrosive, true, false)},
        {status, screen("corrosive_off"), statusIcon, Status::detection(Detection::Corrosive, false)},
        {status, screen("frequency"), statusIcon, Status::frequencyScan()},
        {status, screen("headlamp_on"), statusIcon, Controls::glyph(Icon::FlashlightOn, 24, lamp)},
        {status, screen("headlamp_off"), statusIcon, Controls::glyph(Icon::FlashlightOff, 24, Ink::text)},
        {status, screen("headlamp"), statusIcon, Controls::glyph(Icon::Highlight, 24, Ink::text)},
    };
}

QVector<Artwork> keyArtwork()
{
    // The transmit, volume and menu keys pass a text besides their legend; Set, Audio, Power,
    // Menu_button2 and the arrow *_button rows pass none, and keypad_menu and Menu_button are
    // drawn alike. VOL − uses the Unicode minus sign, not a hyphen. A size in a row's name matches
    // its explicit QSize, so change both together.
    return {
        {keys, screen("keypad_transmit_up"), keyWide, Keypad::key(Legend::Up, "TX")},
        {keys, screen("keypad_transmit_down"), keyWide, Keypad::key(Legend::Down, "TX")},
        {keys, screen("keypad_volume_down"), keyTall, Keypad::key(Legend::Left, "VOL \u2212")},
        {keys, screen("keypad_volume_up"), keyTall, Keypad::key(Legend::Right, "VOL +")},
        {keys, screen("keypad_select"), keySet, Keypad::key(Legend::Set)},
        {keys, screen("keypad_audio_select"), keyAudio, Keypad::key(Legend::Audio)},
        {keys, screen("keypad_power_on"), keyPower, Keypad::key(Legend::Power)},
        {keys, screen("Menu_button"), keyMenu, Keypad::key(Legend::Menu, "MENU")},
        {keys, screen("keypad_menu"), keyMenu, Keypad::key(Legend::Menu, "MENU")},
        {keys, screen("Menu_button2"), keyMenu, Keypad::key(Legend::Menu)},
        {keys, screen("Up_button"), keyWide, Keypad::key(Legend::Up)},
        {keys, screen("Up_button_98x70"), QSize(98, 70), Keypad::key(Legend::Up)},
        {keys, screen("Down_button"), keyWide, Keypad::key(Legend::Down)},
        {keys, screen("Down_button_98x70"), QSize(98, 70), Keypad::key(Legend::Down)},
        {keys, screen("Left_button"), keyTall, Keypad::key(Legend::Left)},
        {keys, screen("Left_button_70x98"), QSize(70, 98), Keypad::key(Legend::Left)},
        {keys, screen("Right_button"), keyTall, Keypad::key(Legend::Right)},
        {keys, screen("Right_button_70x98"), QSize(70, 98), Keypad::key(Legend::Right)},
        {keys, screen("Set_button"), keySet, Keypad::key(Legend::Set)},
        {keys, screen("Set_button_70x70"), QSize(70, 70), Keypad::key(Legend::Set)},
        {keys, screen("Set_button_80x80"), QSize(80, 80), Keypad::key(Legend::Set)},
        {keys, screen("Audio_button"), keyAudio, Keypad::key(Legend::Audio)},
        {keys, screen("Power_button"), keyPower, Keypad::key(Legend::Power)},
    };
}

// Shorthand for the common setup row: a 32 x 32 canvas with a glyph given 24.
Artwork setupGlyph(const char* name, Icon code)
{
    return {setup, screen(name), setupIcon, Controls::glyph(code, 24)};
}

QVector<Artwork> setupArtwork()
{
    // Rows that draw a speaker with a sign or a transmit step, or that use another canvas, are
    // written out in full; the rest use setupGlyph. The names, suffixes included, are part of each
    // file path.
    return {
        {setup, screen("Vol_dn"), setupIcon, Controls::speakerWithSign(Sign::Minus, 24)},
        {setup, screen("Vol_up"), setupIcon, Controls::speakerWithSign(Sign::Plus, 24)},
        {setup, screen("Power_dn"), setupIcon, Controls::transmitStep(-1)},
        {setup, screen("Power_up"), setupIcon, Controls::transmitStep(1)},
        setupGlyph("volume_high_Flaticon_23649", Icon::VolumeUp),
        setupGlyph("volume_mute_Flaticon_27150", Icon::VolumeOff),
        setupGlyph("mute_off_Flaticon_24183", Icon::VolumeUp),
        setupGlyph("mute_on_Flaticon_23729", Icon::VolumeOff),
        {setup, screen("mute_on_32x20"), QSize(32, 20), Controls::glyph(Icon::VolumeOff, 20)},
        setupGlyph("speaker_Flaticon_23649", Icon::SpeakerBox),
        setupGlyph("headphone_Flaticon_27130", Icon::Headphones),
        setupGlyph("audioMode_Flaticon_2451", Icon::Equalizer),
        setupGlyph("freq_mode_Flaticon_28715", Icon::Waves),
        setupGlyph("brightness_Flaticon_3558", Icon::Brightness),
        setupGlyph("vibration_Flaticon_35343", Icon::Vibration),
        setupGlyph("initial_screen_Flaticon_33076", Icon::Dashboard),
        setupGlyph("tap_select_Flaticon_1402", Icon::TouchApp),
        setupGlyph("antenna_Flaticon_31327", Icon::Antenna),
        setupGlyph("wireless_Flaticon_16724", Icon::Tethering),
        setupGlyph("left_arrow_Flaticon_14367", Icon::ChevronLeft),
        setupGlyph("right_arrow_Flaticon_14463", Icon::ChevronRight),
        setupGlyph("back_arrow_Flaticon_340", Icon::ArrowBack),
        setupGlyph("load_Flaticon_532", Icon::Download),
        setupGlyph("data_to_folder_Flaticon_36114", Icon::FolderMove),
        setupGlyph("save_square_arrow_Flaticon_17996", Icon::SaveToDevice),
        setupGlyph("reset_Flaticon_2046", Icon::Restore),
        setupGlyph("screenshot_Flaticon_25639", Icon::Screenshot),
        setupGlyph("microSD_Flaticon_22953", Icon::SdCard),
    };
}

QVector<Artwork> plateArtwork()
{
    // The upper and lower pieces stack to the full screen: 40 + 280 = 320 rows at 240 wide, the
    // size of background and background2. status_bar_background reuses the upper painter, and
    // background2 paints the lower background over the full 240 x 320 canvas.
    return {
        {plates, screen("main_backgrd_upper"), QSize(240, 40), Plates::upperBackground()},
        {plates, screen("status_bar_background"), QSize(240, 40), Plates::upperBackground()},
        {plates, screen("main_backgrd_lower"), QSize(240, 280), Plates::lowerBackground()},
        {plates, screen("background"), QSize(240, 320), Plates::fullBackground()},
        {plates, screen("background2"), QSize(240, 320), Plates::lowerBackground()},
        {plates, screen("nomenclature_qz"), namePlate, Plates::nomenclature("2.4", "2.4 GHz")},
        {plates, screen("nomenclature_900"), namePlate, Plates::nomenclature("900", "900 MHz")},
        {plates, screen("nomenclature"), namePlate, Plates::nomenclature(QString(), QString())},
    };
}

} // namespace

QVector<Artwork> artworkTable()
{
    // Each call rebuilds every row and its painter; the + joins keep the order of the sections and
    // of the rows within them.
    return selectorArtwork() + buttonArtwork() + switchArtwork() + meterArtwork() + statusArtwork() + keyArtwork()
        + setupArtwork() + plateArtwork();
}
