// The main window as laid out: every control in its place with its caption and hint, the
// window's frame, fonts, focus and keyboard order, its heights, and the artwork.
#include "tests/support/ScratchFolder.h"
#include "ui/BootLd_.h"
#include "ui/tests/UiTestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Holds the main window to tables of expected values: geometry, captions, hints, fonts, file
// filters and picture sizes. Each fixture test gets its own window, built on scratch settings, and
// reaches widgets through control() by object name, so renaming a widget breaks these tests even
// when the window looks the same. Height, focus and port list checks drive the live window, some
// after showing it. The file filters are run through two matchers that must list the same files,
// and the artwork is loaded straight from the resources without a window.
struct TControl {
    const char *name;
    // Compared with the exact class name from the meta-object, so a subclass with its own Q_OBJECT
    // fails even though it is still a QLabel or QPushButton.
    const char *kind;
    // QWidget::geometry() is relative to the parent widget, so these numbers hold for controls
    // placed directly in the window; wrapping one in a container would change what it reports.
    QRect bounds;
    const char *caption;
    const char *hint;
};

// The window's controls, in the window's client coordinates (left, top, width, height).
const TControl kLayout[] = {
    {"Image", "QLabel", {8, 8, 50, 50}, "", ""},
    {"ProductName", "QLabel", {65, 16, 353, 36}, "Quillon Downloader", ""},
    {"Bevel1", "QFrame", {8, 64, 163, 33}, "", "COM Port Selector"},
    {"Label3", "QLabel", {12, 73, 80, 16}, "Comm Port:", ""},
    {"cboPort", "QComboBox", {96, 69, 69, 24}, "", "Selected COM Port"},
    {"Bevel4", "QFrame", {176, 64, 219, 33}, "", "Set CONFIG Register (Default 0C)"},
    {"ConfigRegisterLabel", "QLabel", {183, 72, 203, 16}, "Set CONFIG Register =        hex", "Set CONFIG Register (Default 0C)"},
    {"ConfigValEdit", "QLineEdit", {333, 68, 27, 24}, "0C", "Set CONFIG Register (Default 0C)"},
    {"HelpSpBut", "QToolButton", {400, 64, 25, 33}, "", "Show About Information"},
    {"DLoadBitBtn", "QPushButton", {8, 104, 201, 41}, " &Download to Board", "Download File to RAM"},
    {"BurnBtn", "QPushButton", {224, 104, 201, 41}, "  &Burn to Board", "Download File to EEPROM"},
    {"Bevel2", "QFrame", {8, 152, 417, 57}, "", ""},
    {"MonitorDlLabel", "QLabel", {24, 161, 202, 16}, "Bootloader Download Progress", ""},
    {"PortLabel", "QLabel", {232, 161, 104, 16}, "", ""},
    {"FileLabel", "QLabel", {245, 227, 167, 16}, "", ""},
    {"StopBtn", "QPushButton", {340, 157, 72, 22}, "Stop", "Stop the download (Esc)"},
    {"MonitorGauge", "QProgressBar", {18, 184, 394, 16}, "", ""},
    {"Bevel3", "QFrame", {7, 216, 418, 57}, "", ""},
    {"ProgramDlLabel", "QLabel", {24, 227, 215, 16}, "Selected File Download Progress", ""},
    {"ProgramGauge", "QProgressBar", {18, 248, 394, 16}, "", ""},
};

// Tries the label, button and edit types in turn, since QWidget has no common text property.
// Frames, the combo box and progress bars fall through to a null string, which compares equal to
// the empty caption in the table.
QString captionOf(const QWidget &widget)
{
    if (auto *label = qobject_cast<const QLabel *>(&widget))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(&widget))
        return button->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(&widget))
        return edit->text();
    return {};
}

class WindowLayoutTest : public testing::Test {
protected:
    // Declared before the window, so the scratch settings are in place when the window is built
    // and outlive it when it is destroyed. Swapping the two members would break both.
    TScratchSettings settings;
    TDownloadForm window;

    template <typename T = QWidget>
    T &control(const char *name)
    {
        // Both the object name and the type T must match, so asking for the right name with the
        // wrong type also counts as not found.
        auto *found = window.findChild<T *>(QString::fromLatin1(name));
        // Throwing lets callers use the reference unchecked; the framework reports the exception
        // as a failure of that test, and the rest of its body does not run.
        if (!found)
            throw std::runtime_error(std::string("no control ") + name);
        return *found;
    }
};

TEST_F(WindowLayoutTest, EveryControlSitsWhereDesignedWithItsCaptionAndHint)
{
    for (const TControl &expected : kLayout) {
        SCOPED_TRACE(expected.name);
        const QWidget &widget = control(expected.name);
        EXPECT_STREQ(widget.metaObject()->className(), expected.kind);
        EXPECT_EQ(widget.geometry(), expected.bounds);
        EXPECT_EQ(captionOf(widget), QString::fromLatin1(expected.caption));
        EXPECT_EQ(widget.toolTip(), QString::fromLatin1(expected.hint));
    }
    EXPECT_NE(window.findChild<QObject *>(QStringLiteral("OpenDialog")), nullptr);
}

TEST_F(WindowLayoutTest, FixedDialogFrameWithCaptionAndIdleHeight)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillon Downloader for Win98/NT/XP"));
    // Bevel2 starts at y = 152, so at this height both progress frames lie just below the visible
    // part of the window.
    EXPECT_EQ(window.size(), QSize(433, 152));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the user must not resize it";
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(WindowLayoutTest, HeightsFollowTheProgressFrames)
{
    // The numbers follow from kLayout: 152 is the top of Bevel2, 216 the top of Bevel3, and 278 is
    // Bevel3's bottom, 216 + 57 = 273, plus a margin of 5.
    EXPECT_EQ(window.idleHeight(), 152);
    EXPECT_EQ(window.bootstrapHeight(), 216);
    EXPECT_EQ(window.transferHeight(), 278);
    // Computed from the frames as they are now, not from fixed numbers.
    control("Bevel3").move(7, 220);
    // Bevel3 moved down by 4 with its height unchanged, so both heights grow by 4: 216 to 220 and
    // 278 to 282.
    EXPECT_EQ(window.bootstrapHeight(), 220);
    EXPECT_EQ(window.transferHeight(), 282);
    window.setClientHeight(window.transferHeight());
    EXPECT_EQ(window.height(), 282);
    // Only the height may change, even though minimum and maximum size are equal.
    EXPECT_EQ(window.width(), 433);
}

TEST_F(WindowLayoutTest, FocusStartsOnDownloadAndTabFollowsTheDesignedOrder)
{
    window.show();
    window.activateWindow();
    // focusWidget() is null while no window of the application is active, and the lines below send
    // keys straight to it, so the test stops here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), &control("DLoadBitBtn"));
    // Starting from DLoadBitBtn, four Tabs must come back to it; the closed ring shows that no
    // other control takes a Tab stop.
    const char *order[] = {"BurnBtn", "cboPort", "ConfigValEdit", "DLoadBitBtn"};
    for (const char *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), &control(next)) << "after Tab, expected " << next;
    }
    // With no focus policy the button is skipped by Tab and does not take the focus when clicked
    // either.
    EXPECT_EQ(control("HelpSpBut").focusPolicy(), Qt::NoFocus);
}

TEST_F(WindowLayoutTest, PortListOffersFourPortsAndOnlyPicks)
{
    auto &ports = control<QComboBox>("cboPort");
    ASSERT_EQ(ports.count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ports.itemText(i), QStringLiteral("COM %1").arg(i + 1));
    EXPECT_FALSE(ports.isEditable());
    EXPECT_EQ(ports.maxVisibleItems(), 4);
    EXPECT_EQ(control<QLineEdit>("ConfigValEdit").maxLength(), 2);
}

// The patterns of a filter such as "S19 file (*.S19 *.s19)".
QStringList patternsOf(const QString &filter)
{
    // For the example, section() leaves "*.S19 *.s19)", chopped(1) drops the closing bracket and
    // split() gives two patterns. The filter must contain an opening bracket, since chopped(1)
    // needs at least one character.
    return filter.section(QLatin1Char('('), 1).chopped(1).split(QLatin1Char(' '));
}

// How a Windows file dialog matches a pattern: * and ? are wildcards, every other character
// stands for itself (a bracket too), and letter case does not count.
bool windowsMatches(const QString &pattern, const QString &name)
{
    QString expression;
    for (QChar c : pattern)
        expression += c == u'*' ? QStringLiteral(".*") : c == u'?' ? QStringLiteral(".") : QRegularExpression::escape(c);
    // Anchoring makes the pattern cover the whole name: "*.S19" becomes ".*\.S19", which matches
    // "a.s19" but not "c.S19.bak".
    return QRegularExpression(QRegularExpression::anchoredPattern(expression), QRegularExpression::CaseInsensitiveOption)
        .match(name)
        .hasMatch();
}

// Mixes both letter cases of the extension with two names that must stay out of the S19 list: one
// with S19 in the middle and one with another extension.
const char *const kNames[] = {"a.s19", "B.S19", "c.S19.bak", "d.hex", "e.S19"};

struct TFilterCase {
    const char *system;
    std::function<QStringList(const QStringList &patterns, const QString &folder)> listed;
};

// Each filter in turn lists the same files here, where the dialog matches by wildcard against
// each name, and on Windows: S19 files in any letter case, then every file.
TEST_F(WindowLayoutTest, FileDialogListsS19FilesThenAllFilesOnEverySystem)
{
    const ScratchFolder folder;
    for (const char *name : kNames)
        folder.write(name, "");
    const QString path = QString::fromStdString(folder.path().string());
    // QDir also understands bracket sets such as "[sS]", while windowsMatches() takes brackets
    // literally, so a filter relying on them would pass the first entry and fail the second.
    const TFilterCase systems[] = {
        {"this one", [](const QStringList &patterns, const QString &in) { return QDir(in).entryList(patterns, QDir::Files); }},
        {"Windows",
         [](const QStringList &patterns, const QString &) {
             QStringList found;
             // Looping over names rather than patterns lists a file once even if several patterns
             // match it.
             for (const char *name : kNames)
                 if (std::any_of(patterns.begin(), patterns.end(),
                                 [&](const QString &p) { return windowsMatches(p, QString::fromLatin1(name)); }))
                     found << QString::fromLatin1(name);
             return found;
         }},
    };
    const QStringList filters = window.openDialog().nameFilters();
    ASSERT_EQ(filters.size(), 2);
    // Only the start is fixed; the patterns may be written differently as long as they list the
    // same files.
    EXPECT_TRUE(filters[0].startsWith(QStringLiteral("S19 file (")));
    EXPECT_EQ(filters[1], QStringLiteral("All files (*)"));
    // Written in the order sort() gives, where capitals come before small letters: "B" before "a".
    const QStringList s19Files{QStringLiteral("B.S19"), QStringLiteral("a.s19"), QStringLiteral("e.S19")};
    QStringList allFiles;
    for (const char *name : kNames)
        allFiles << QString::fromLatin1(name);
    for (const TFilterCase &system : systems) {
        SCOPED_TRACE(system.system);
        QStringList s19 = system.listed(patternsOf(filters[0]), path), all = system.listed(patternsOf(filters[1]), path);
        s19.sort();
        all.sort();
        allFiles.sort();
        EXPECT_EQ(s19, s19Files);
        EXPECT_EQ(all, allFiles);
    }
}

struct TFontCase {
    const char *name;
    const char *families;  // the designed family, then the stand-ins accepted for it
    int pixelSize;
    bool bold;
};

TEST_F(WindowLayoutTest, ControlsUseTheDesignedFontsOrTheirStandIns)
{
    const TFontCase cases[] = {
        {"ProductName", "Times New Roman|Liberation Serif", 32, true},
        {"Label3", "MS Sans Serif|Liberation Sans|DejaVu Sans", 13, true},
        {"cboPort", "MS Sans Serif|Liberation Sans|DejaVu Sans", 13, false},
        {"DLoadBitBtn", "Times New Roman|Liberation Serif", 16, true},
        {"BurnBtn", "Times New Roman|Liberation Serif", 16, true},
        {"MonitorDlLabel", "System|DejaVu Sans|Liberation Sans", 13, false},
        {"ConfigRegisterLabel", "System|DejaVu Sans|Liberation Sans", 13, false},
    };
    window.show();  // style sheets reach the controls' fonts once the window is polished
    for (const TFontCase &expected : cases) {
        SCOPED_TRACE(expected.name);
        // QFontInfo tells the font actually in use, not the one requested, so a fallback outside
        // the accepted families is caught.
        const QFontInfo shown(control(expected.name).font());
        EXPECT_TRUE(QString::fromLatin1(expected.families).split(u'|').contains(shown.family())) << shown.family().toStdString();
        EXPECT_EQ(shown.pixelSize(), expected.pixelSize);
        EXPECT_EQ(shown.bold(), expected.bold);
    }
    EXPECT_EQ(control("ProductName").palette().color(QPalette::WindowText), QColor(Qt::blue));
}

struct TPicture {
    const char *resource;
    QSize size;
};

TEST(ArtworkTest, EveryPictureLoadsAtItsDesignedSize)
{
    const TPicture pictures[] = {
        {":/art/chip-logo.png", {50, 50}},        {":/art/download-glyph.png", {26, 29}},
        {":/art/burn-glyph.png", {26, 29}},       {":/art/question-mark.png", {17, 17}},
        {":/art/program-picture.png", {100, 100}}, {":/art/maker-logo.png", {194, 64}},
        {":/art/program-icon.png", {64, 64}},
    };
    for (const TPicture &picture : pictures) {
        SCOPED_TRACE(picture.resource);
        const QPixmap loaded(QString::fromLatin1(picture.resource));
        // A picture that cannot be loaded gives a null pixmap; the test then ends without checking
        // the remaining ones.
        ASSERT_FALSE(loaded.isNull());
        EXPECT_EQ(loaded.size(), picture.size);
        // The sharper one for screens of high density: twice as many pixels each way.
        const QPixmap sharp(QString::fromLatin1(picture.resource).replace(QStringLiteral(".png"), QStringLiteral("@2x.png")));
        // size() counts real pixels, so a 50 by 50 logo needs a 100 by 100 partner; a missing one
        // has size 0 by 0 and fails here.
        EXPECT_EQ(sharp.size(), picture.size * 2);
    }
    // The maker's logo lets the box's background show through.
    EXPECT_TRUE(QPixmap(QStringLiteral(":/art/maker-logo.png")).hasAlphaChannel());
}

}  // namespace
