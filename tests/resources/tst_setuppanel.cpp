/*
 * Checks the compiled-in resource collection against a hand-kept table of image paths and pixel
 * sizes. The data function turns each table entry into a row named by its path, and
 * imageLoadsAtItsSize loads that image from resources and compares its size.
 * collectionHoldsExactlyTheListedFiles walks the whole collection and requires exactly the table's
 * images plus one style sheet. An image added, removed or renamed on either side therefore fails.
 * Both tests build paths through the same table and resourcePath, so a path is spelled the same
 * way in each.
 */
#include <QDirIterator>
#include <QImage>
#include <QtTest>

// Every image the screens show, with the size their drawing positions and
// button icon sizes call for.
class TestSetupPanel : public QObject
{
    Q_OBJECT
private slots:
    // One row per table entry, holding the full resource path and the expected size.
    void imageLoadsAtItsSize_data();
    // Runs once per row; a failure names the image through the row name.
    void imageLoadsAtItsSize();
    // Compares the whole collection, not just whether the listed files exist, so stray files also
    // fail.
    void collectionHoldsExactlyTheListedFiles();
};

namespace {

// One expected image: its path within the collection without the .png suffix, and the size it must
// load at.
struct ExpectedImage
{
    // Relative to the collection prefix; resourcePath adds the prefix and suffix, and the data
    // function uses this raw text as the row name.
    const char* path;
    // Width in pixels, compared exactly with no tolerance.
    int width;
    // Height in pixels, compared exactly with no tolerance.
    int height;
};

// Order does not matter to either test, since the collection check sorts both lists. Each path
// should appear once: a repeated entry would give the expected list a duplicate that the
// collection listing cannot match.
const ExpectedImage expectedImages[] = {
    // Screen selectors of the home screen and the keypad dialog's icon.
    {"images/barscreen80", 80, 80},
    {"images/chartrec80", 80, 80},
    {"images/freqscan80", 80, 80},
    {"images/Keyscreen80", 80, 80},
    {"images/images/SpectralDisplayButton", 80, 80},
    // Bottom-row button icons (36 x 28); home is also shown at 54 x 26.
    {"images/images/audio_change", 36, 28},
    {"images/images/audio_down", 36, 28},
    {"images/images/audio_off", 36, 28},
    {"images/images/audio_on", 36, 28},
    {"images/images/audio_up", 36, 28},
    {"images/images/back", 36, 28},
    {"images/images/home", 36, 26},
    {"images/images/listen", 36, 28},
    {"images/images/minus", 36, 28},
    {"images/images/mute", 36, 28},
    {"images/images/plus", 36, 28},
    {"images/images/tone", 36, 28},
    {"images/images/tools", 36, 28},
    {"images/images/transmit_down", 36, 28},
    {"images/images/transmit_up", 36, 28},
    {"images/images/v_transmit_down", 28, 36},
    {"images/images/v_transmit_up", 28, 36},
    // Arrows: shown at 54 x 26 on the frequency scan and at 56 x 24 on setup.
    {"images/images/straight_arrow_left", 54, 24},
    {"images/images/straight_arrow_right", 54, 24},
    {"images/images/curved_arrow_left", 56, 24},
    // Half-height icons and the trace and band switches (36 x 22).
    {"images/images/h_audio_down", 36, 22},
    {"images/images/h_audio_up", 36, 22},
    {"images/images/h_curved_arrow_left", 36, 22},
    {"images/images/h_headlamp", 36, 22},
    {"images/images/h_home", 36, 22},
    {"images/images/h_rx2_gray", 36, 22},
    {"images/images/h_rx2_red", 36, 22},
    {"images/images/h_rx3_gray", 36, 22},
    {"images/images/h_rx3_yellow", 36, 22},
    {"images/images/h_straight_arrow_right", 36, 22},
    {"images/images/h_stratight_arrow_left", 36, 22},
    {"images/images/h_tools", 36, 22},
    {"images/images/h_transmit_down", 36, 22},
    {"images/images/h_transmit_gray", 36, 22},
    {"images/images/h_transmit_green", 36, 22},
    {"images/images/h_transmit_up", 36, 22},
    {"images/images/rx1_gray", 36, 22},
    {"images/images/rx1_green", 36, 22},
    {"images/images/tx1_gray", 36, 22},
    {"images/images/tx1_green", 36, 22},
    {"images/images/tx1_yellow", 36, 22},
    {"images/images/h_ry_lr", 56, 24},
    {"images/images/h_ry_tb", 56, 24},
    // Bar-graph pieces: 2-pixel steps, 166-pixel bars, markers on the bar top.
    {"images/images/sliderbar", 36, 190},
    {"images/images/power_scale", 26, 172},
    {"images/images/threshold_scale", 30, 87},
    {"images/images/power_bar_bottom", 20, 4},
    {"images/images/power_bar_fill", 20, 2},
    {"images/images/power_bar_top", 20, 4},
    {"images/images/rx2_bar_bottom", 20, 4},
    {"images/images/rx2_bar_fill", 20, 2},
    {"images/images/rx2_bar_top", 20, 4},
    {"images/images/rx3_bar_bottom", 20, 4},
    {"images/images/rx3_bar_fill", 20, 2},
    {"images/images/rx3_bar_top", 20, 4},
    {"images/images/rx_bar_fill", 20, 2},
    {"images/images/threshold_rule", 38, 5},
    {"images/images/auto_pwr", 20, 19},
    {"images/images/threshold_btn_rule2", 130, 13},
    // Status bar (34 x 34).
    {"images/images/ac_power", 34, 34},
    {"images/images/battery2", 34, 34},
    {"images/images/battery_0", 34, 34},
    {"images/images/battery_13", 34, 34},
    {"images/images/battery_25", 34, 34},
    {"images/images/battery_38", 34, 34},
    {"images/images/battery_50", 34, 34},
    {"images/images/battery_63", 34, 34},
    {"images/images/battery_75", 34, 34},
    {"images/images/battery_88", 34, 34},
    {"images/images/battery_100", 34, 34},
    {"images/images/camera", 34, 34},
    {"images/images/corrosive_off", 34, 34},
    {"images/images/corrosive_on", 34, 34},
    {"images/images/corrosive_yellow", 34, 34},
    {"images/images/frequency", 34, 34},
    {"images/images/headlamp", 34, 34},
    {"images/images/headlamp_off", 34, 34},
    {"images/images/headlamp_on", 34, 34},
    {"images/images/semi_conductor_off", 34, 34},
    {"images/images/semi_conductor_on", 34, 34},
    {"images/images/semiconductor_off", 34, 34},
    // Keypad keys at their buttons' icon sizes; sizes in names are kept.
    {"images/images/keypad_audio_select", 47, 47},
    {"images/images/keypad_menu", 65, 50},
    {"images/images/keypad_power_on", 47, 46},
    {"images/images/keypad_select", 59, 58},
    {"images/images/keypad_transmit_down", 82, 60},
    {"images/images/keypad_transmit_up", 82, 60},
    {"images/images/keypad_volume_down", 60, 82},
    {"images/images/keypad_volume_up", 60, 82},
    {"images/images/Menu_button", 65, 50},
    {"images/images/Menu_button2", 65, 50},
    {"images/images/Audio_button", 47, 47},
    {"images/images/Power_button", 47, 46},
    {"images/images/Up_button", 82, 60},
    {"images/images/Up_button_98x70", 98, 70},
    {"images/images/Down_button", 82, 60},
    {"images/images/Down_button_98x70", 98, 70},
    {"images/images/Left_button", 60, 82},
    {"images/images/Left_button_70x98", 70, 98},
    {"images/images/Right_button", 60, 82},
    {"images/images/Right_button_70x98", 70, 98},
    {"images/images/Set_button", 59, 58},
    {"images/images/Set_button_70x70", 70, 70},
    {"images/images/Set_button_80x80", 80, 80},
    // Setup sub-screen and window icons (32 x 32).
    {"images/images/Power_dn", 32, 32},
    {"images/images/Power_up", 32, 32},
    {"images/images/Vol_dn", 32, 32},
    {"images/images/Vol_up", 32, 32},
    {"images/images/antenna_Flaticon_31327", 32, 32},
    {"images/images/audioMode_Flaticon_2451", 32, 32},
    {"images/images/back_arrow_Flaticon_340", 32, 32},
    {"images/images/brightness_Flaticon_3558", 32, 32},
    {"images/images/data_to_folder_Flaticon_36114", 32, 32},
    {"images/images/freq_mode_Flaticon_28715", 32, 32},
    {"images/images/headphone_Flaticon_27130", 32, 32},
    {"images/images/initial_screen_Flaticon_33076", 32, 32},
    {"images/images/left_arrow_Flaticon_14367", 32, 32},
    {"images/images/load_Flaticon_532", 32, 32},
    {"images/images/microSD_Flaticon_22953", 32, 32},
    {"images/images/mute_off_Flaticon_24183", 32, 32},
    {"images/images/mute_on_32x20", 32, 20},
    {"images/images/mute_on_Flaticon_23729", 32, 32},
    {"images/images/reset_Flaticon_2046", 32, 32},
    {"images/images/right_arrow_Flaticon_14463", 32, 32},
    {"images/images/save_square_arrow_Flaticon_17996", 32, 32},
    {"images/images/screenshot_Flaticon_25639", 32, 32},
    {"images/images/speaker_Flaticon_23649", 32, 32},
    {"images/images/tap_select_Flaticon_1402", 32, 32},
    {"images/images/vibration_Flaticon_35343", 32, 32},
    {"images/images/volume_high_Flaticon_23649", 32, 32},
    {"images/images/volume_mute_Flaticon_27150", 32, 32},
    {"images/images/wireless_Flaticon_16724", 32, 32},
    // Backgrounds: status strip, stacked pages, whole panel; name plates.
    {"images/images/main_backgrd_upper", 240, 40},
    {"images/images/status_bar_background", 240, 40},
    {"images/images/main_backgrd_lower", 240, 280},
    {"images/images/background", 240, 320},
    {"images/images/background2", 240, 320},
    {"images/images/nomenclature", 440, 96},
    {"images/images/nomenclature_900", 440, 96},
    {"images/images/nomenclature_qz", 440, 96},
};

// Builds the resource path for an entry; images/barscreen80 becomes ":/:/images/barscreen80.png".
// Every table entry is taken to be a PNG file.
QString resourcePath(const ExpectedImage& image)
{
    // The ":/:/" prefix here must match the one collectionHoldsExactlyTheListedFiles iterates, or
    // the two lists would never compare equal.
    return QString(":/:/%1.png").arg(image.path);
}

} // namespace

void TestSetupPanel::imageLoadsAtItsSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    // The entry's path, a const char*, serves directly as the row name, so each row reads as the
    // image it checks.
    for (const ExpectedImage& image : expectedImages)
        QTest::newRow(image.path) << resourcePath(image) << QSize(image.width, image.height);
}

void TestSetupPanel::imageLoadsAtItsSize()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    // Loads through the resource system; a missing file or one that will not decode gives a null
    // image.
    const QImage image(path);
    // Reported with the path, so a missing file is not mistaken for a wrong size.
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
}

void TestSetupPanel::collectionHoldsExactlyTheListedFiles()
{
    // The style sheet is the one file in the collection that is not in the image table.
    QStringList expected {":/:/qss/VantorStyle.qss"};
    for (const ExpectedImage& image : expectedImages)
        expected.append(resourcePath(image));
    // Sorted, because QCOMPARE on lists compares element by element and the iterator's order is
    // not fixed.
    expected.sort();

    QStringList files;
    // Files only, descending into every subdirectory, so the nested images/images entries are
    // found as well.
    QDirIterator it(":/:/", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    // Sorted the same way as the expected list so equal sets compare equal.
    files.sort();

    // A mismatch reports where the two lists first differ.
    QCOMPARE(files, expected);
    // Pins the total as well: with the style sheet counted, the table must hold 145 images for
    // this to pass, so editing the table and the collection together still needs this number
    // changed.
    QCOMPARE(files.size(), 146);
}

QTEST_GUILESS_MAIN(TestSetupPanel)
#include "tst_setuppanel.moc"
