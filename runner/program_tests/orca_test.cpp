#include "orca_reader.h"
#include "private_desktop.h"
#include "xtest_keyboard.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>

#include <sys/resource.h>

namespace korvel::runner {
namespace {

using Kind = OrcaReader::Heard::Kind;

// The processor time this test process has used (its threads, not the programs it starts), and
// the time on the wall, in seconds.
struct Load {
    double processor = 0;
    double wall = 0;

    static Load now()
    {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        return {seconds(usage.ru_utime) + seconds(usage.ru_stime),
                double(QDateTime::currentMSecsSinceEpoch()) / 1000.0};
    }
    Load operator-(const Load& earlier) const { return {processor - earlier.processor, wall - earlier.wall}; }
};

// The program used by a blind user as they use it: Orca with its default settings on a desktop
// with a window manager, the keyboard alone (through XTEST, as real keys, which reach Orca's own
// key handling and the program alike), and what Orca says read from its log.
class OrcaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_started = Load::now();
        s_desktop = std::make_unique<PrivateDesktop>();
        if (*s_desktop->problem())
            return;
        const QByteArray display = s_desktop->environment().value(QStringLiteral("DISPLAY")).toLatin1();
        s_keyboard = std::make_unique<XTestKeyboard>(display);
        // The window manager gives the program's window the keyboard, as a desktop does.
        s_windows = std::make_unique<DesktopHelper>(
            QStringLiteral("openbox"), QStringList{QStringLiteral("--sm-disable")}, s_desktop->environment());
        if (!s_keyboard->connected() || !s_windows->started() || !until([] { return s_keyboard->windowManaged(); })) {
            s_problem = "no window manager on a display with XTEST";
            return;
        }
        s_orca = std::make_unique<OrcaReader>(*s_desktop);
        if (!s_orca->ready())
            s_problem = "Orca does not start";
    }

    static void TearDownTestSuite()
    {
        s_orca.reset();
        s_windows.reset();
        s_keyboard.reset();
        s_desktop.reset();
        // The test mostly waits for Orca and the program, asleep: it keeps a tenth of a core busy
        // at most, however long the run.
        const Load spent = Load::now() - s_started;
        std::printf("OrcaTest: %.1f s of processor time in %.1f s\n", spent.processor, spent.wall);
        EXPECT_LE(spent.processor, 0.1 * spent.wall);
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_desktop);
        ASSERT_FALSE(*s_desktop->problem()) << s_desktop->problem();
        ASSERT_FALSE(*s_problem) << s_problem;
    }

    void TearDown() override
    {
        if (m_program)
            m_program->stop();
    }

    // Starts the program (signed in against the loopback back end, or as a guest with `pick`
    // remembered) and waits until Orca has met its window; the mark from before it started.
    // A program started before is stopped first, and each start has a folder of its own.
    int start(bool signedIn, const QString& pick = {})
    {
        if (m_program)
            m_program->stop();
        m_folder = std::make_unique<QTemporaryDir>();
        const int mark = s_orca->mark();
        m_program = signedIn ? s_desktop->startSignedIn(*m_folder) : s_desktop->startProgram(*m_folder, pick);
        if (!m_program->started())
            throw std::runtime_error("the program does not start");
        // The program is ready for keys once Orca's focus has moved into the page: Orca has then
        // handled the page's first focus, and a key pressed earlier, while its focus was still on
        // the window, would go unsaid (Orca, echoing the key, takes whatever the window has
        // focused by then for its focus without a word). The window may take the keyboard before
        // the program's accessibility is on the bus, and Orca then never hears of it: the user then
        // picks the window again.
        const auto inPage = [&] {
            const QStringList focus = s_orca->since(mark, Kind::Focus);
            return !focus.isEmpty() && !focus.last().startsWith(QLatin1String("[frame | "));
        };
        if (!until(inPage, 15000)) {
            s_keyboard->activate(m_program->pid());
            EXPECT_TRUE(until(inPage, 15000)) << "Orca's focus moves into the page\n" << heard(mark);
        }
        return mark;
    }

    // Presses `chord` until Orca's focus is on an object whose name holds `name`, at most `most`
    // times, each time once Orca has followed the focus; whether it got there.
    static bool moveTo(const QString& name, const QString& chord = QStringLiteral("Tab"), int most = 40)
    {
        for (int i = 0; i < most; ++i) {
            const int mark = s_orca->mark();
            if (!s_keyboard->press(chord) || !s_orca->waitFor(mark, Kind::Focus, QStringLiteral("["), 10000))
                return false;
            if (s_orca->since(mark, Kind::Focus).last().contains(name))
                return true;
        }
        return false;
    }

    // Opens the window's tab named `name` (its name, "More tab") as a keyboard user does: Tab to the
    // window's tabs, one stop at the tab shown, then Right until that tab, which shows its page as
    // it is reached; the mark from before the first key.
    static int openTab(const QString& name)
    {
        const int mark = s_orca->mark();
        EXPECT_TRUE(moveTo(QStringLiteral(" tab]"))) << heard(mark);
        const QString wanted = QStringLiteral("[page tab | ") + name + u']';
        const QStringList focus = s_orca->since(mark, Kind::Focus);
        EXPECT_TRUE((!focus.isEmpty() && focus.last() == wanted) || moveTo(wanted, QStringLiteral("Right"), 4))
            << name.toStdString() << "\n"
            << heard(mark);
        return mark;
    }

    // Presses `chord` and gives the mark from before it.
    static int press(const QString& chord)
    {
        const int mark = s_orca->mark();
        EXPECT_TRUE(s_keyboard->press(chord)) << chord.toStdString();
        return mark;
    }

    // Types `text`, lower-case letters and spaces, into the focused field.
    static void type(const QString& text)
    {
        for (const QChar c : text)
            EXPECT_TRUE(s_keyboard->press(c == u' ' ? QStringLiteral("space") : QString(c))) << text.toStdString();
    }

    // Moves to the control named `name` and presses Return on it; the mark from before Return.
    static int activate(const QString& name)
    {
        EXPECT_TRUE(moveTo(name)) << name.toStdString() << "\n" << heard(0);
        return press(QStringLiteral("Return"));
    }

    // What Orca said and where its focus went since `mark`, for a failure's message.
    static std::string heard(int mark)
    {
        return (QStringLiteral("said: ") + s_orca->since(mark, Kind::Speech).join(QStringLiteral(" | "))
                + QStringLiteral("\nfocus: ") + s_orca->since(mark, Kind::Focus).join(QStringLiteral(" | ")))
            .toStdString();
    }

    static bool saidSince(int mark, const QString& text, int guardMs = 10000)
    {
        return s_orca->waitFor(mark, Kind::Speech, text, guardMs);
    }

    static inline Load s_started;
    static inline std::unique_ptr<PrivateDesktop> s_desktop;
    static inline std::unique_ptr<XTestKeyboard> s_keyboard;
    static inline std::unique_ptr<DesktopHelper> s_windows;
    static inline std::unique_ptr<OrcaReader> s_orca;
    static inline const char* s_problem = "";

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<DesktopHelper> m_program;
};

// At start the first page has the focus: Orca's focus moves past the window into the page, and
// Orca says where it is.
TEST_F(OrcaTest, TheStartSaysTheFirstPage)
{
    const int mark = start(false);
    const QString focused = s_orca->since(mark, Kind::Focus).last();
    const QString name = focused.section(QStringLiteral(" | "), 1).chopped(1);
    EXPECT_TRUE(saidSince(mark, name)) << heard(mark);
}

// A view switch and the window's tabs are page tabs in a page tab list, one Tab stop each: the arrows
// move along them and show the page or range they reach, Orca says each as a page tab, and Where Am I
// says the list and the tab's place in it; Tab goes on into the page shown.
TEST_F(OrcaTest, ArrowsMoveAlongPageTabsAndWhereAmISaysTheirPlace)
{
    start(false);
    const auto landsOn = [](const QString& key, const QString& tab) {
        const int mark = press(key);
        const bool landed = s_orca->waitFor(mark, Kind::Focus, QStringLiteral("[page tab | ") + tab + u']')
            && saidSince(mark, tab + QStringLiteral(" page tab"));
        EXPECT_TRUE(landed) << key.toStdString() << " to " << tab.toStdString() << "\n" << heard(mark);
        return landed;
    };
    const auto whereAmI = [](const QString& place) {
        const int mark = press(QStringLiteral("KP_Enter"));
        EXPECT_TRUE(saidSince(mark, place)) << heard(mark);
        EXPECT_TRUE(saidSince(mark, QStringLiteral("page tab list"))) << heard(mark);
    };
    ASSERT_TRUE(moveTo(QStringLiteral("[page tab | LIVE]"))) << heard(0);
    ASSERT_TRUE(landsOn(QStringLiteral("Right"), QStringLiteral("24H")));
    whereAmI(QStringLiteral("2 of 2"));
    ASSERT_TRUE(landsOn(QStringLiteral("Left"), QStringLiteral("LIVE")));

    ASSERT_TRUE(moveTo(QStringLiteral("[page tab | VPN tab]"))) << heard(0);
    ASSERT_TRUE(landsOn(QStringLiteral("Left"), QStringLiteral("More tab"))) << "around from the first";
    whereAmI(QStringLiteral("4 of 4"));
    // Tab goes into the page the tab shows, none of the VPN home's controls.
    const int into = press(QStringLiteral("Tab"));
    ASSERT_TRUE(s_orca->waitFor(into, Kind::Focus, QStringLiteral("["))) << heard(into);
    const QString reached = s_orca->since(into, Kind::Focus).last();
    for (const char* home : {"page tab", "LIVE", "Connect", "Egress"})
        EXPECT_FALSE(reached.contains(QLatin1String(home))) << reached.toStdString();
    ASSERT_TRUE(landsOn(QStringLiteral("Shift_L+Tab"), QStringLiteral("More tab")));
    ASSERT_TRUE(landsOn(QStringLiteral("Right"), QStringLiteral("VPN tab"))) << "around from the last";
}

// A one-of-several choice reads as radio buttons in a named group: Orca says the choice and whether
// it is selected as the focus lands, the arrows pick the next one, which it says selected, and
// Where Am I names the group.
TEST_F(OrcaTest, AChoiceReadsAsRadioButtonsOfItsGroup)
{
    start(true);
    openTab(QStringLiteral("More tab"));
    activate(QStringLiteral("Settings, ACCOUNT"));
    const int landed = s_orca->mark();
    ASSERT_TRUE(moveTo(QStringLiteral("[radio button | "))) << heard(landed);
    EXPECT_TRUE(saidSince(landed, QStringLiteral("selected radio button"))) << heard(landed);
    const QString first = s_orca->since(landed, Kind::Focus).last();
    const int moved = press(QStringLiteral("Right"));
    ASSERT_TRUE(s_orca->waitFor(moved, Kind::Focus, QStringLiteral("[radio button | "))) << heard(moved);
    EXPECT_NE(s_orca->since(moved, Kind::Focus).last(), first);
    EXPECT_TRUE(saidSince(moved, QStringLiteral("radio button"))) << heard(moved);
    EXPECT_TRUE(saidSince(moved, QStringLiteral("selected"))) << "the arrow picked it\n" << heard(moved);
    const int where = press(QStringLiteral("KP_Enter"));
    for (const char* part : {"Appearance", "radio button", "selected"})
        EXPECT_TRUE(saidSince(where, QLatin1String(part))) << heard(where);
    // Back to how it was.
    press(QStringLiteral("Left"));
}

// Return on a More row opens its page: Orca's focus moves into it and Orca says its title.
TEST_F(OrcaTest, AMoreRowOpensItsPageWithTheFocusInside)
{
    start(true);
    openTab(QStringLiteral("More tab"));
    const QString row = QStringLiteral("Vault, PASSWORDS");
    const int mark = activate(row);
    EXPECT_TRUE(until(
        [&] {
            const QStringList focus = s_orca->since(mark, Kind::Focus);
            return !focus.isEmpty() && !focus.last().contains(row);
        },
        10000))
        << heard(mark);
    EXPECT_TRUE(saidSince(mark, QStringLiteral("Vault"))) << heard(mark);
}

// A Connect without a VPN core fails, and Orca says both lines, the start first.
TEST_F(OrcaTest, AFailedConnectSaysBothLinesInOrder)
{
    const QString pick = berlinPick();
    start(false, pick);
    const int mark = activate(QStringLiteral("Connect"));
    const QString error = QStringLiteral("The VPN core is not installed");
    ASSERT_TRUE(saidSince(mark, error)) << heard(mark);
    // Said close together, both come in one notice, a line each, or one after the other.
    const QString said = s_orca->since(mark, Kind::Speech).join(u'\n');
    const qsizetype connecting = said.indexOf(QStringLiteral("Connecting to the VPN\u2026"));
    EXPECT_GE(connecting, 0) << heard(mark);
    EXPECT_LT(connecting, said.indexOf(error)) << heard(mark);
}

// Choosing another language, Orca says the new language by its own name.
TEST_F(OrcaTest, ALanguageSwitchSaysTheNewLanguage)
{
    start(true);
    openTab(QStringLiteral("More tab"));
    activate(QStringLiteral("Settings, ACCOUNT"));
    activate(QStringLiteral("Language, System"));
    // The languages are one radio group: Tab reaches the current one, the arrows the others.
    ASSERT_TRUE(moveTo(QStringLiteral("[radio button | "))) << heard(0);
    ASSERT_TRUE(moveTo(QStringLiteral("Français, French"), QStringLiteral("Down"))) << heard(0);
    const int mark = press(QStringLiteral("Return"));
    EXPECT_TRUE(until(
        [&] {
            return !s_orca->since(mark, Kind::Speech)
                        .filter(QRegularExpression(QStringLiteral("^(notification )?Français\\.?$")))
                        .isEmpty();
        },
        10000))
        << heard(mark);
}

// Copying from a vault entry is said.
TEST_F(OrcaTest, AVaultCopySaysCopied)
{
    start(true);
    openTab(QStringLiteral("More tab"));
    activate(QStringLiteral("Vault, PASSWORDS"));
    activate(QStringLiteral("github.com"));
    const int mark = activate(QStringLiteral("Copy username"));
    EXPECT_TRUE(saidSince(mark, QStringLiteral("copied"))) << heard(mark);
}

// A sheet says its title as it opens, and gives the focus back to its opener as it closes.
TEST_F(OrcaTest, ASheetSaysItsTitleAndGivesTheFocusBack)
{
    start(true);
    openTab(QStringLiteral("eSIM tab"));
    // This desktop cannot install an eSIM, which the marketplace says first.
    activate(QStringLiteral("知道了"));
    // The rail's tabs are one stop, back before the owned eSIMs: the arrows show the marketplace.
    ASSERT_TRUE(moveTo(QStringLiteral("[page tab | MY ESIMS"), QStringLiteral("Shift_L+Tab"))) << heard(0);
    ASSERT_TRUE(moveTo(QStringLiteral("[page tab | MARKETPLACE]"), QStringLiteral("Right"), 2)) << heard(0);
    activate(QStringLiteral("Europe, 1 plan"));
    activate(QStringLiteral("France 5 GB,"));
    const QString opener = QStringLiteral("Get eSIM · $12.00");
    const int opened = activate(opener);
    EXPECT_TRUE(saidSince(opened, QStringLiteral("BUY ESIM"))) << heard(opened);
    const int closed = press(QStringLiteral("Escape"));
    EXPECT_TRUE(s_orca->waitFor(closed, Kind::Focus, opener)) << heard(closed);
    EXPECT_TRUE(saidSince(closed, opener)) << heard(closed);
}

// The owned eSIM's Top up opens its top-ups under the card, and closes them again as Hide top-ups:
// Orca says its state as the focus lands on it, and its new state as Return or Space toggles it;
// Tab goes on to the top-ups it showed.
TEST_F(OrcaTest, TopUpSaysItsTopUpsOpenAndClosed)
{
    // Lands on the disclosure named `name` with `chord`; whether Orca says it, all it says there
    // before the next key, with `state`.
    const auto landsSaying = [](const QString& name, const QString& chord, const QString& state) {
        const int landed = s_orca->mark();
        if (!moveTo(QStringLiteral("[push button | ") + name + u']', chord) || !saidSince(landed, name))
            return false;
        return !s_orca->since(landed, Kind::Speech).filter(name).filter(state).isEmpty();
    };
    start(true);
    openTab(QStringLiteral("eSIM tab"));
    // This desktop cannot install an eSIM, which the eSIM tab says first.
    activate(QStringLiteral("知道了"));
    activate(QStringLiteral("Japan, DATA"));
    EXPECT_TRUE(landsSaying(QStringLiteral("Top up"), QStringLiteral("Tab"), QStringLiteral("collapsed"))) << heard(0);
    const std::pair<QString, QString> toggles[] = {
        {"Return", "expanded"}, {"Return", "collapsed"}, {"space", "expanded"}};
    for (const auto& [key, state] : toggles) {
        const int toggled = press(key);
        EXPECT_TRUE(saidSince(toggled, state)) << key.toStdString() << "\n" << heard(toggled);
    }
    // What it shows comes next, and back on it, it is still open.
    const int left = press(QStringLiteral("Tab"));
    ASSERT_TRUE(s_orca->waitFor(left, Kind::Focus, QStringLiteral("[push button | Buy top-up]"))) << heard(left);
    EXPECT_TRUE(landsSaying(QStringLiteral("Hide top-ups"), QStringLiteral("Shift_L+Tab"), QStringLiteral("expanded")))
        << heard(left);
}

// The end of a ping run is said, and read again by Orca's flat review, line by line.
TEST_F(OrcaTest, APingRunsEndIsReadAgainByFlatReview)
{
    start(true);
    openTab(QStringLiteral("More tab"));
    activate(QStringLiteral("Network Monitor,"));
    // The monitor's tabs are one stop: the arrows show the others.
    ASSERT_TRUE(moveTo(QStringLiteral("[page tab | "))) << heard(0);
    ASSERT_TRUE(moveTo(QStringLiteral("[page tab | PING]"), QStringLiteral("Right"), 5)) << heard(0);
    const QString figures = QStringLiteral("AVG 12 ms");
    // The run: the panel's own button, which the page tab of the same name comes before.
    ASSERT_TRUE(moveTo(QStringLiteral("[push button | PING]"))) << heard(0);
    const int ran = press(QStringLiteral("Return"));
    ASSERT_TRUE(saidSince(ran, figures)) << heard(ran);

    const int review = press(QStringLiteral("KP_Subtract"));
    ASSERT_TRUE(saidSince(review, QStringLiteral("Entering flat review"))) << heard(review);
    bool read = false;
    for (int line = 0; line < 30 && !read; ++line) {
        const int next = press(QStringLiteral("KP_Page_Up"));
        if (!until([&] { return !s_orca->since(next, Kind::Speech).isEmpty(); }, 10000))
            break;
        read = !s_orca->since(next, Kind::Speech).filter(figures).isEmpty();
    }
    EXPECT_TRUE(read) << heard(review);
}

// A new alias is said with its address as it is made, and again as it is deleted, once each; a
// field says what it holds as the focus comes back to it, after its label and role.
TEST_F(OrcaTest, AnAliasMadeAndDeletedIsSaidWithItsAddress)
{
    start(true);
    openTab(QStringLiteral("More tab"));
    activate(QStringLiteral("Email,"));
    // The sheet says its title, with the focus on its first field.
    const int opened = activate(QStringLiteral("New alias"));
    EXPECT_TRUE(saidSince(opened, QStringLiteral("New alias dialog"))) << heard(opened);
    ASSERT_TRUE(s_orca->waitFor(opened, Kind::Focus, QStringLiteral("[text | Label (optional)]"))) << heard(opened);
    type(QStringLiteral("orca test"));
    const int away = press(QStringLiteral("Tab"));
    ASSERT_TRUE(s_orca->waitFor(away, Kind::Focus, QStringLiteral("["))) << heard(away);
    const int back = press(QStringLiteral("Shift_L+Tab"));
    EXPECT_TRUE(saidSince(back, QStringLiteral("orca test"))) << heard(back);
    EXPECT_FALSE(s_orca->since(back, Kind::Speech)
                     .filter(QStringLiteral("Label (optional)"))
                     .filter(QStringLiteral("text"))
                     .isEmpty())
        << heard(back);

    const QString address = QStringLiteral("k7q2@m.io");
    // The address is set apart as left-to-right text, which the speech passes over.
    const auto said = [&](int mark, const QString& result) {
        const QRegularExpression words(QStringLiteral("Alias \\W?") + QRegularExpression::escape(address)
                                       + QStringLiteral("\\W? ") + result);
        return until([&] { return !s_orca->since(mark, Kind::Speech).filter(words).isEmpty(); }, 10000);
    };
    const int made = activate(QStringLiteral("Create"));
    ASSERT_TRUE(said(made, QStringLiteral("created"))) << heard(made);
    const int managed = activate(address);
    ASSERT_TRUE(s_orca->waitFor(managed, Kind::Focus, QStringLiteral("[text | Label (optional)]"))) << heard(managed);
    const int deleted = activate(QStringLiteral("Delete alias"));
    ASSERT_TRUE(said(deleted, QStringLiteral("deleted"))) << heard(deleted);
    EXPECT_EQ(s_orca->since(made, Kind::Speech).filter(QStringLiteral(" created")).size(), 1) << heard(made);
}

// A new ticket: Tab leaves its message for Send, which comes next, and the ticket sent is said.
TEST_F(OrcaTest, ATicketSentIsSaidAndTabLeavesItsMessage)
{
    start(true);
    openTab(QStringLiteral("More tab"));
    activate(QStringLiteral("Settings, ACCOUNT"));
    activate(QStringLiteral("Support"));
    const int opened = activate(QStringLiteral("New ticket"));
    EXPECT_TRUE(saidSince(opened, QStringLiteral("New support ticket dialog"))) << heard(opened);
    ASSERT_TRUE(s_orca->waitFor(opened, Kind::Focus, QStringLiteral("[text | Subject]"))) << heard(opened);
    type(QStringLiteral("help"));
    ASSERT_TRUE(moveTo(QStringLiteral("Message"), QStringLiteral("Tab"), 1)) << heard(opened);
    type(QStringLiteral("the vpn drops"));
    const int left = press(QStringLiteral("Tab"));
    ASSERT_TRUE(s_orca->waitFor(left, Kind::Focus, QStringLiteral("[push button | Send ticket]"))) << heard(left);
    const int sent = press(QStringLiteral("Return"));
    EXPECT_TRUE(saidSince(sent, QStringLiteral("Ticket sent"))) << heard(sent);
}

// Signing out another device is said with its name, and the settings' row for devices, which Back
// returns to, counts the sessions left.
TEST_F(OrcaTest, ADeviceSignedOutIsSaidByNameAndSettingsCountsAgain)
{
    start(true);
    openTab(QStringLiteral("More tab"));
    activate(QStringLiteral("Settings, ACCOUNT"));
    const int before = s_orca->mark();
    ASSERT_TRUE(moveTo(QStringLiteral("Devices,"))) << heard(before);
    EXPECT_TRUE(s_orca->since(before, Kind::Focus).last().contains(QStringLiteral("1 other session"))) << heard(before);
    press(QStringLiteral("Return"));
    const int asked = activate(QStringLiteral("Sign out iPad"));
    ASSERT_TRUE(saidSince(asked, QStringLiteral("Sign out this device?"))) << heard(asked);
    ASSERT_TRUE(s_orca->waitFor(asked, Kind::Focus, QStringLiteral("[push button | "))) << heard(asked);
    const int confirmed = activate(QStringLiteral("Sign out"));
    ASSERT_TRUE(saidSince(confirmed, QStringLiteral("iPad signed out"))) << heard(confirmed);

    // Back on the row it came from, which now reads that none is left.
    const int back = activate(QStringLiteral("Back"));
    EXPECT_TRUE(s_orca->waitFor(back, Kind::Focus, QStringLiteral("Devices, macOS 12 · no other sessions")))
        << heard(back);
}

// The manual install: Confirm install on a desktop opens the sheet of manual ways, which says its
// title with the focus on the address it offers, read as a read-only field holding it.
TEST_F(OrcaTest, TheManualInstallSheetSaysItsTitleAndTakesTheFocus)
{
    start(true);
    openTab(QStringLiteral("eSIM tab"));
    // This desktop cannot install an eSIM, which the eSIM tab says first.
    activate(QStringLiteral("知道了"));
    activate(QStringLiteral("France,"));
    activate(QStringLiteral("Install eSIM"));
    const int opened = activate(QStringLiteral("Confirm install"));
    EXPECT_TRUE(saidSince(opened, QStringLiteral("Install France eSIM"))) << heard(opened);
    ASSERT_TRUE(s_orca->waitFor(opened, Kind::Focus, QStringLiteral("LPA ADDRESS"))) << heard(opened);
    EXPECT_TRUE(saidSince(opened, QStringLiteral("LPA:1$smdp.example$CODE-2"))) << heard(opened);
    const int next = press(QStringLiteral("Tab"));
    EXPECT_TRUE(s_orca->waitFor(next, Kind::Focus, QStringLiteral("Copy LPA address"))) << heard(next);
}

}  // namespace
}  // namespace korvel::runner
