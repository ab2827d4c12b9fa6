// The settings screen: its load from the stored choices, the controls that write at once,
// Save's writes byte for byte, and the ways back to the menu.

#include "appearance/tests/setup_fixture.h"
#include "core/players/flash_player.h"
#include "core/settings.h"
#include "core/style_list.h"
#include "core/testing/child_process.h"
#include "core/text/vn_label.h"
#include "core/text/vn_line_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <map>

namespace kc::testing {
namespace {

using Colour = kc::Setup::ColourTarget;

bool endsWith(const QString& path, const char* tail) {
  return QDir::fromNativeSeparators(path).endsWith(QString::fromLatin1(tail));
}

TEST_F(SetupTest, LoadSelectsTheStoredChoicesOverTheStoredStyle) {
  tp.setSetting(settings::kCountdown, settings::kCountdownOff.toString());
  tp.setSetting(settings::kPresentation, QStringLiteral("Style2"));
  tp.setSetting(settings::kAutoStyle, QStringLiteral("1"));
  tp.setSetting(settings::kAutoStyleInterval, QStringLiteral("90"));
  tp.setSetting(settings::kCountdownStart, QStringLiteral("0"));
  // Delivered 8-bit: a write at load turns it into the line store's UTF-16.
  const QStringList storedSettings = readLines(settingsPath());
  writeFile(settingsPath(), eightBit(storedSettings));
  writeFile(tp.path(data::kBackgroundFlashSelected), eightBit({"back2.gif"}));
  // A stored corner animation that is no longer there: the style's choice stays.
  writeFile(tp.path(data::kCornerFlashSelected), eightBit({"gone.gif"}));
  writeFile(tp.path(data::kWallpaperSelected), eightBit({"wall2.jpg"}));
  writeFile(tp.path(data::kQuestionBackgroundSelected), eightBit({"q2.jpg"}));
  writeFile(tp.folder() + QStringLiteral("/Data/wallpaper/Thumbs.db"), "cache");

  kc::Setup* s = setup();
  EXPECT_EQ(s->windowTitle(), QStringLiteral("Cai dat chuong trinh"));
  EXPECT_EQ(s->label2(), tp.folder());
  EXPECT_EQ(s->entries(kc::Setup::kWallpaperList),
            (QStringList{data::kDefaultWallpaper.toString(), "wall.jpg", "wall2.jpg"}));
  EXPECT_EQ(s->entries(kc::Setup::kBackList), (QStringList{"back.gif", "back2.gif"}));
  EXPECT_EQ(s->entries(kc::Setup::kStyleList), QStringList{"Lop hoc.txt"});
  EXPECT_EQ(s->entries(kc::Setup::kSkinList).size(), 10);

  EXPECT_EQ(s->selectedEntry(kc::Setup::kStyleList), "Lop hoc.txt");
  EXPECT_EQ(s->selectedEntry(kc::Setup::kSkinList), "Brown");
  EXPECT_EQ(s->selectedEntry(kc::Setup::kBackList), "back2.gif");  // stored, over the style's
  EXPECT_EQ(s->selectedEntry(kc::Setup::kMoveList), "move.gif");
  EXPECT_EQ(s->selectedEntry(kc::Setup::kCornerList), "corner.gif");  // the style's
  EXPECT_EQ(s->selectedEntry(kc::Setup::kWallpaperList), "wall2.jpg");
  EXPECT_EQ(s->selectedEntry(kc::Setup::kQuestionList), "q2.jpg");
  EXPECT_TRUE(endsWith(s->flhback()->movie(), "/BackGround Flash/back2.gif"));
  EXPECT_TRUE(endsWith(s->flhmouse()->movie(), "/Mousemove Flash/move.gif"));
  EXPECT_TRUE(endsWith(s->flashCorner()->movie(), "/Flash Corner/corner.gif"));
  EXPECT_TRUE(endsWith(s->image1()->file(), "/wallpaper/wall2.jpg"));
  EXPECT_FALSE(s->image1()->isHidden());
  EXPECT_TRUE(endsWith(s->image5()->file(), "/BackGround Ques/q2.jpg"));

  EXPECT_EQ(kc::Setup::comboCodes(s->combo1()), settings::kCountdownOff);
  EXPECT_TRUE(s->option1()->isHidden());
  EXPECT_TRUE(s->option2()->isHidden());
  for (VnLabel* l : s->label14()) EXPECT_TRUE(l->isHidden());
  EXPECT_EQ(kc::Setup::comboCodes(s->combo2()), "Style2");
  EXPECT_FALSE(s->list(kc::Setup::kQuestionList)->isHidden());
  EXPECT_TRUE(s->check1()->isChecked());
  EXPECT_TRUE(s->combo3()->isEnabled());
  EXPECT_EQ(kc::Setup::comboCodes(s->combo3()), "90");
  EXPECT_TRUE(s->option2()->isChecked());
  // Selecting the option at load runs its click, which writes its line.
  EXPECT_EQ(readFile(settingsPath()), utf16(storedSettings));

  // The stored colours on the samples, not the Brown skin's suggestions (16777215, 255,
  // 65535, 0); cells 4 and 12 are the key column.
  EXPECT_EQ(s->text1()->backColour(), 16777215);
  EXPECT_EQ(s->text1()->textColour(), 0);
  EXPECT_EQ(s->text2()->backColour(), 255);
  EXPECT_EQ(s->text2()->textColour(), 16777215);
  for (int i = 0; i < setup::kSampleCells; ++i)
    EXPECT_EQ(s->sampleCell(i)->backColour(), i == 4 || i == 12 ? 255 : 16777215) << i;

  // The three countdown captions end in "ngược" (6E 67 AD EE 63).
  int countdownCaptions = 0;
  for (const VnLabel* l : s->findChildren<VnLabel*>())
    if (l->codes().endsWith(QStringView(u"ng\u00ADîc"))) ++countdownCaptions;
  EXPECT_EQ(countdownCaptions, 3);
}

TEST_F(SetupTest, UnreadableSettingsLeaveTheirControlsAlone) {
  tp.setSetting(settings::kAutoStyle, QStringLiteral("0"));
  tp.setSetting(settings::kCountdownStart, QStringLiteral("1"));
  tp.setSetting(settings::kPresentation, QStringLiteral("Style1"));
  QFile::remove(tp.path(data::kStyleSelected));
  QFile::remove(tp.path(data::kMouseFlashSelected));
  kc::Setup* s = setup();
  EXPECT_FALSE(s->check1()->isChecked());
  EXPECT_FALSE(s->combo3()->isEnabled());  // greyed out while the box is unticked
  EXPECT_TRUE(s->option1()->isChecked());
  EXPECT_FALSE(s->option1()->isHidden());
  EXPECT_TRUE(s->list(kc::Setup::kQuestionList)->isHidden());
  EXPECT_EQ(s->selectedEntry(kc::Setup::kStyleList), QString());
  EXPECT_EQ(s->selectedEntry(kc::Setup::kMoveList), QString());
  // The default wallpaper hides the wallpaper preview.
  EXPECT_TRUE(s->image1()->isHidden());
  EXPECT_EQ(tp.setting(settings::kCountdownStart), "1");
}

// Everything the screen shows stays inside its window, on every page, and the lists show
// the delivered files' names whole, without sideways scrolling.
TEST_F(SetupTest, EveryControlFitsTheWindowAndListsShowWholeNames) {
  const QString delivered =
      QString::fromLocal8Bit(qgetenv("KELVORA_PROGRAM_DIR")) + QStringLiteral("/Data/");
  int names = 0;
  for (const char* folder : {"wallpaper", "BackGround Flash", "Mousemove Flash", "Flash Corner",
                             "BackGround Ques", "Styles"}) {
    const QString name = QString::fromLatin1(folder);
    for (const QString& f : QDir(delivered + name).entryList(QDir::Files)) {
      const QString target = tp.folder() + QStringLiteral("/Data/") + name + QLatin1Char('/') + f;
      if (!QFile::exists(target)) writeFile(target, QByteArray("x"));
      ++names;
    }
  }
  ASSERT_GT(names, 20) << "the delivered Data folder was not found under "
                       << delivered.toStdString();

  kc::Setup* s = setup();
  s->combo2()->setCurrentIndex(1);  // "Style2": the question background list shows
  s->combo2Choice(1);
  // A wallpaper of its own shows the wallpaper preview too.
  ASSERT_TRUE(s->selectEntry(kc::Setup::kWallpaperList, "wall.jpg"));
  s->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(s));
  for (int tab = 1; tab <= 3; ++tab) {
    SCOPED_TRACE(tab);
    s->showTab(tab);
    QCoreApplication::processEvents();
    for (const QWidget* w : s->findChildren<QWidget*>()) {
      if (w->isWindow() || !w->isVisibleTo(s)) continue;
      const QRect inWindow(w->mapTo(s, QPoint(0, 0)), w->size());
      EXPECT_TRUE(s->rect().contains(inWindow))
          << w->objectName().toStdString() << " " << w->metaObject()->className() << " at "
          << inWindow.x() << "," << inWindow.y() << " " << inWindow.width() << "x"
          << inWindow.height() << " in " << s->width() << "x" << s->height();
    }
  }
  for (int n : {kc::Setup::kSkinList, kc::Setup::kWallpaperList, kc::Setup::kBackList,
                kc::Setup::kMoveList, kc::Setup::kCornerList, kc::Setup::kQuestionList,
                kc::Setup::kStyleList}) {
    QListWidget* l = s->list(n);
    s->showTab(n == kc::Setup::kQuestionList ? 3 : 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(l->horizontalScrollBar()->maximum(), 0)
        << "List" << n << " cuts a name: " << s->entries(n).join(", ").toStdString();
  }
}

TEST_F(SetupTest, BackgroundPreviewHoldsTheArrowMovieStillUntilAChoiceReplacesIt) {
  struct Case {
    const char* name;
    bool storedChoice;
  };
  for (const Case& c : {Case{"no stored choice", false}, Case{"stored choice", true}}) {
    SCOPED_TRACE(c.name);
    TempProgram fresh;
    writeFile(fresh.folder() + QStringLiteral("/Data/BackGround Flash/Arrow.swf"), "FWS");
    writeFile(fresh.folder() + QStringLiteral("/Data/BackGround Flash/back.gif"), "GIF89a");
    if (!c.storedChoice) {
      QFile::remove(fresh.path(data::kBackgroundFlashSelected));
      QFile::remove(fresh.path(data::kStyleSelected));
    }
    registerAppearanceWindows(*fresh.program);
    auto* s = fresh.program->window<kc::Setup>(windows::kSetup);
    if (c.storedChoice) {
      EXPECT_TRUE(endsWith(s->flhback()->movie(), "/BackGround Flash/back.gif"));
      EXPECT_TRUE(s->flhback()->isPlaying());
    } else {
      EXPECT_TRUE(endsWith(s->flhback()->movie(), "/BackGround Flash/Arrow.swf"));
      EXPECT_FALSE(s->flhback()->isPlaying());
    }
  }
}

TEST_F(SetupTest, ColourButtonsWriteAtOnceAndColourTheirSampleCells) {
  struct Case {
    Colour target;
    int line;
    bool key;
    bool back;
  };
  const Case cases[] = {{Colour::CellBack, 1, false, true},
                        {Colour::CellText, 2, false, false},
                        {Colour::KeyBack, 4, true, true},
                        {Colour::KeyText, 5, true, false}};
  kc::Setup* s = setup();
  s->showTab(2);
  std::int32_t value = 0x123456;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ColourCell* holder = c.key ? s->text2() : s->text1();
    auto colourOf = [&](const ColourCell* cell) {
      return c.back ? cell->backColour() : cell->textColour();
    };
    const std::int32_t before = colourOf(holder);
    const QString lineBefore = tp.setting(c.line);
    std::array<std::int32_t, setup::kSampleCells> others{};
    for (int i = 0; i < setup::kSampleCells; ++i)
      others[i] = c.back ? s->sampleCell(i)->backColour() : s->sampleCell(i)->textColour();

    // A cancelled dialog changes nothing; the dialog opens at the colour the button sets.
    tp.services.queueColour(std::nullopt);
    s->pickColour(c.target);
    EXPECT_EQ(tp.services.colourRequests.last(), before);
    EXPECT_EQ(colourOf(holder), before);
    EXPECT_EQ(tp.setting(c.line), lineBefore);

    value += 0x010203;
    tp.services.queueColour(value);
    const QImage buttonBefore = s->colourButton(c.target)->picture().toImage();
    s->pickColour(c.target);
    EXPECT_EQ(tp.setting(c.line), QString::number(value));
    EXPECT_EQ(colourOf(holder), value);
    int changed = 0;
    for (int i = 0; i < setup::kSampleCells; ++i) {
      const bool isKey = i == 4 || i == 12;
      const std::int32_t now = c.back ? s->sampleCell(i)->backColour()
                                      : s->sampleCell(i)->textColour();
      EXPECT_EQ(now, isKey == c.key ? value : others[i]) << i;
      if (now != others[i]) ++changed;
    }
    EXPECT_EQ(changed, c.key ? 2 : 14);
    // The button shows the colour it sets.
    EXPECT_NE(s->colourButton(c.target)->picture().toImage(), buttonBefore);
  }
}

TEST_F(SetupTest, CancelledColourDialogOnFirstUseWritesNothing) {
  kc::Setup* s = setup();
  const QByteArray before = readFile(settingsPath());
  tp.services.queueColour(std::nullopt);
  s->pickColour(Colour::CellBack);
  EXPECT_EQ(readFile(settingsPath()), before);
  EXPECT_EQ(s->text1()->backColour(), 16777215);
}

TEST_F(SetupTest, ListsActWhenTheSelectionMovesByKeyboard) {
  kc::Setup* s = setup();
  QListWidget* back = s->list(kc::Setup::kBackList);
  back->setFocus();
  back->setCurrentRow(0);
  EXPECT_TRUE(endsWith(s->flhback()->movie(), "/back.gif"));
  QTest::keyClick(back, Qt::Key_Down);
  EXPECT_EQ(s->selectedEntry(kc::Setup::kBackList), "back2.gif");
  EXPECT_TRUE(endsWith(s->flhback()->movie(), "/back2.gif"));
  QTest::keyClick(back, Qt::Key_Home);
  EXPECT_TRUE(endsWith(s->flhback()->movie(), "/back.gif"));

  // Typing a skin's first letter selects it, and the skin is applied at once.
  QListWidget* skins = s->list(kc::Setup::kSkinList);
  QTest::keyClicks(skins, QStringLiteral("F"));
  EXPECT_EQ(s->selectedEntry(kc::Setup::kSkinList), "Firework");
  EXPECT_EQ(s->giaodien(), "Firework");
  EXPECT_EQ(s->text1()->backColour(), 65280);
  QTest::keyClick(skins, Qt::Key_End);
  EXPECT_EQ(s->giaodien(), "Gentlycolor");
}

TEST_F(SetupTest, TabsShowOnePageAndTheirOwnPreviews) {
  kc::Setup* s = setup();
  s->combo2()->setCurrentIndex(1);  // "Style2"
  s->combo2Choice(1);
  struct Case {
    int tab;
    bool board, questionPreview;
  };
  for (const Case& c : {Case{3, false, true}, Case{2, true, false}, Case{1, false, false}}) {
    SCOPED_TRACE(c.tab);
    s->showTab(c.tab);
    for (int p = 1; p <= 3; ++p) {
      EXPECT_EQ(s->page(p)->isHidden(), p != c.tab);
      EXPECT_EQ(s->tab(p)->hasBorder(), p == c.tab);
    }
    EXPECT_EQ(s->sampleCell(0)->isHidden(), !c.board);
    EXPECT_EQ(s->image5()->isHidden(), !c.questionPreview);
    EXPECT_EQ(s->credit()->isHidden(), !c.questionPreview);
  }
}

TEST_F(SetupTest, CountdownPresentationAndStyleChangeControls) {
  kc::Setup* s = setup();
  s->showTab(3);
  // "Kh«ng dïng" hides the countdown-start options, a number shows them.
  s->combo1()->setCurrentIndex(0);
  s->combo1Choice(0);
  EXPECT_TRUE(s->option1()->isHidden());
  s->combo1()->setCurrentIndex(2);
  s->combo1Choice(2);
  EXPECT_FALSE(s->option1()->isHidden());
  for (VnLabel* l : s->label14()) EXPECT_FALSE(l->isHidden());

  // Only "Style2" uses a question background.
  s->combo2()->setCurrentIndex(0);
  s->combo2Choice(0);
  EXPECT_TRUE(s->list(kc::Setup::kQuestionList)->isHidden());
  EXPECT_TRUE(s->image5()->isHidden());
  s->combo2()->setCurrentIndex(1);
  s->combo2Choice(1);
  EXPECT_FALSE(s->list(kc::Setup::kQuestionList)->isHidden());
  EXPECT_FALSE(s->image5()->isHidden());

  s->check1()->setChecked(true);
  s->check1Click();
  EXPECT_TRUE(s->combo3()->isEnabled());
  s->check1()->setChecked(false);
  s->check1Click();
  EXPECT_FALSE(s->combo3()->isEnabled());

  // The options write line 10 at once.
  s->option2Click();
  EXPECT_EQ(tp.setting(settings::kCountdownStart), "0");
  s->option1Click();
  EXPECT_EQ(tp.setting(settings::kCountdownStart), "1");

  // Image6 takes a border under the mouse and loses it over the panel's background.
  s->hoverImage6();
  EXPECT_TRUE(s->image6()->hasBorder());
  QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(s->stylePanel(), &move);
  EXPECT_FALSE(s->image6()->hasBorder());
}

TEST_F(SetupTest, SaveWritesEveryLineAndShowsTheMenu) {
  menu()->openSettings();
  kc::Setup* s = setup();
  ASSERT_TRUE(s->isVisible());
  ASSERT_FALSE(menu()->isVisible());
  ASSERT_TRUE(s->selectEntry(kc::Setup::kSkinList, "Firework"));
  tp.services.queueColour(4227072);
  s->pickColour(Colour::KeyBack);
  s->selectEntry(kc::Setup::kWallpaperList, data::kDefaultWallpaper.toString());
  s->selectEntry(kc::Setup::kBackList, "back.gif");
  s->selectEntry(kc::Setup::kMoveList, "move2.gif");
  s->selectEntry(kc::Setup::kCornerList, "corner2.gif");
  s->selectEntry(kc::Setup::kQuestionList, "q.jpg");
  s->combo1()->setEditText(QStringLiteral("45"));
  s->combo2()->setEditText(QStringLiteral("Style2"));
  s->check1()->setChecked(true);
  // A number typed that is not one of the entries is stored as typed.
  s->combo3()->setEditText(QStringLiteral("75"));
  tp.setSetting(settings::kCountdownStart, QStringLiteral("0"));

  s->save();
  EXPECT_FALSE(s->isVisible());
  EXPECT_TRUE(menu()->isVisible());
  EXPECT_TRUE(tp.services.messages.isEmpty()) << tp.services.messageTexts().join('\n').toStdString();
  // Firework's colours, but the key background chosen by hand after the skin.
  EXPECT_EQ(readFile(settingsPath()),
            utf16({"65280", "16711680", "Firework", "4227072", "65535", "45", "Style2", "1", "75",
                   "0"}));
  struct Selection {
    QStringView file;
    QString entry;
  };
  for (const Selection& sel :
       {Selection{data::kBackgroundFlashSelected, "back.gif"},
        Selection{data::kMouseFlashSelected, "move2.gif"},
        Selection{data::kCornerFlashSelected, "corner2.gif"},
        Selection{data::kWallpaperSelected, data::kDefaultWallpaper.toString()},
        Selection{data::kQuestionBackgroundSelected, "q.jpg"},
        Selection{data::kStyleSelected, "Lop hoc.txt"}}) {
    SCOPED_TRACE(sel.file.toString().toStdString());
    EXPECT_EQ(readFile(tp.path(sel.file)), utf16({sel.entry}));
  }

  // The screen stays loaded and shows as it was at the next Settings command.
  menu()->openSettings();
  EXPECT_EQ(program().loaded(windows::kSetup), s);
  EXPECT_EQ(s->selectedEntry(kc::Setup::kMoveList), "move2.gif");
}

// A teacher who opens the settings after a restart and leaves with Save, touching nothing,
// must find every setting as it was: her own cell colours are not swapped for the skin's,
// nor her skin for the stored style's.
TEST_F(SetupTest, OpenedAndSavedUntouchedWritesBackWhatItRead) {
  struct Case {
    const char* name;
    QStringList settings;  // value.txt, delivered 8-bit
    QString style;         // Style selected.txt
  };
  const QString off = settings::kCountdownOff.toString();
  const Case cases[] = {
      {"the skin's own colours", {"16777215", "255", "Brown", "65535", "0", "30", "Style1", "0",
                                  "60", "1"}, "Lop hoc.txt"},
      {"colours of the teacher's own on all four lines",
       {"13395507", "4210752", "Brown", "12632256", "8388736", "45", "Style2", "1", "90", "0"},
       "Lop hoc.txt"},
      {"another listed skin, hand-picked colours, typed numbers",
       {"1", "16777214", "Firework", "0", "32768", "25", "Style2", "1", "75", "1"},
       "Lop hoc.txt"},
      {"no countdown", {"5263440", "0", "Firework", "255", "65535", off, "Style1", "0", "600",
                        "0"}, "Lop hoc.txt"},
      // A skin folder of the teacher's that the list does not offer, with a stored style
      // naming a listed one: the stored skin wins over the style's.
      {"a skin of the teacher's own", {"3355443", "15658734", "Lop 5A", "16776960", "0", "60",
                                       "Style1", "0", "60", "1"}, "Lop hoc.txt"},
  };
  const std::pair<QStringView, const char*> selections[] = {
      {data::kBackgroundFlashSelected, "back2.gif"},
      {data::kMouseFlashSelected, "move2.gif"},
      {data::kCornerFlashSelected, "corner2.gif"},
      {data::kWallpaperSelected, "wall2.jpg"},
      {data::kQuestionBackgroundSelected, "q2.jpg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is a fresh start of the program on files written before.
    TempProgram fresh;
    writeFile(fresh.path(data::kSettingsFile), eightBit(c.settings));
    writeFile(fresh.path(data::kStyleSelected), eightBit({c.style}));
    writeFile(fresh.folder() + QStringLiteral("/Data/Styles/Le hoi.txt"),
              eightBit({"Firework", "wall.jpg", "back.gif", "move.gif", "corner.gif"}));
    const QString themes = fresh.folder() + QStringLiteral("/Data/Themes/");
    for (const char* skin : {"Firework", "Lop 5A"}) {
      QDir().mkpath(themes + QString::fromLatin1(skin));
      for (const QString& f : QDir(themes + QStringLiteral("Brown")).entryList(QDir::Files))
        QFile::copy(themes + QStringLiteral("Brown/") + f,
                    themes + QString::fromLatin1(skin) + QLatin1Char('/') + f);
    }
    // Line 2 of each skin's colours is the menu's title colour.
    const std::map<QString, std::int32_t> titleColours = {
        {"Brown", 255}, {"Firework", 16711680}, {"Lop 5A", 8404992}};
    writeFile(themes + QStringLiteral("Firework/value.txt"),
              eightBit({"65280", "16711680", "0", "8421504", "65535"}));
    writeFile(themes + QStringLiteral("Lop 5A/value.txt"),
              eightBit({"32896", "8404992", "0", "16744448", "0"}));
    for (const char* f : {"/Data/BackGround Flash/back2.gif", "/Data/Mousemove Flash/move2.gif",
                          "/Data/Flash Corner/corner2.gif"})
      writeFile(fresh.folder() + QString::fromLatin1(f), QByteArray("GIF89a"));
    TempProgram::writePicture(fresh.folder() + QStringLiteral("/Data/wallpaper/wall2.jpg"), 64,
                              48, qRgb(200, 30, 30));
    TempProgram::writePicture(fresh.folder() + QStringLiteral("/Data/BackGround Ques/q2.jpg"),
                              40, 40, qRgb(30, 30, 200));
    for (const auto& [file, entry] : selections)
      writeFile(fresh.path(file), eightBit({QString::fromLatin1(entry)}));
    registerShellWindows(*fresh.program);
    registerAppearanceWindows(*fresh.program);
    auto* s = fresh.program->window<kc::Setup>(windows::kSetup);
    fresh.program->window<Menu>(windows::kMenu)->openSettings();
    s->save();
    EXPECT_TRUE(fresh.services.messages.isEmpty())
        << fresh.services.messageTexts().join('\n').toStdString();
    EXPECT_EQ(readLines(fresh.path(data::kSettingsFile)).join(" | ").toStdString(),
              c.settings.join(" | ").toStdString());
    EXPECT_EQ(GetLine(fresh.path(data::kStyleSelected), 1), c.style);
    for (const auto& [file, entry] : selections)
      EXPECT_EQ(GetLine(fresh.path(file), 1), QString::fromLatin1(entry))
          << file.toString().toStdString();
    // The samples show what was stored, and the menu wears the stored skin.
    EXPECT_EQ(s->giaodien().toStdString(), c.settings[2].toStdString());
    EXPECT_EQ(fresh.program->window<Menu>(windows::kMenu)->titleLabel()->textColour(),
              titleColours.at(c.settings[2]));
    EXPECT_EQ(s->sampleCell(0)->backColour(), c.settings[0].toInt());
    EXPECT_EQ(s->sampleCell(4)->textColour(), c.settings[4].toInt());
  }
}

// Started straight from a program folder the teacher cannot write (a read-only bind mount, as
// root writes through permission bits): a saved style and Save's settings go to the user's
// overlay, the style is listed beside the delivered ones, and a program object started
// afresh reads them back.
TEST_F(SetupTest, AReadOnlyProgramFolderSavesIntoTheOverlay) {
  const ReadOnlyInstall install(tp.folder());
  if (!install.ok()) GTEST_SKIP() << install.why().toStdString();
  const QString& installed = install.installed;
  const QString& overlay = install.overlay;
  const QByteArray delivered = readFile(settingsPath());
  auto start = [&] {
    tp.program = std::make_unique<Program>(DataFolder(installed, overlay), tp.services,
                                           *tp.players);
    registerShellWindows(program());
    registerShowWindows(program());
    registerAppearanceWindows(program());
  };
  start();
  kc::Setup* s = setup();
  s->text3()->setCodes(QStringLiteral("Moi"));
  s->saveStyle();
  EXPECT_EQ(s->entries(kc::Setup::kStyleList), (QStringList{"Lop hoc.txt", "Moi.txt"}));
  // The style first: choosing a style sets the lists to its choices.
  ASSERT_TRUE(s->selectEntry(kc::Setup::kStyleList, "Moi.txt"));
  ASSERT_TRUE(s->selectEntry(kc::Setup::kSkinList, "Firework"));
  s->save();
  settle();
  // Only the style's confirmation: nothing failed.
  ASSERT_EQ(tp.services.messages.size(), 1) << tp.services.messageTexts().join(u'|').toStdString();
  EXPECT_EQ(readFile(settingsPath()), delivered);
  EXPECT_TRUE(QFileInfo::exists(overlay + QStringLiteral("/Data/Styles/Moi.txt")));

  program().end();
  settle();
  start();
  EXPECT_EQ(program().settings().line(settings::kSkin), "Firework");
  EXPECT_EQ(program().settings().selection(data::kStyleSelected), "Moi.txt");
  EXPECT_EQ(styleList(installed), (QStringList{"Lop hoc.txt", "Moi.txt"}));
}

TEST_F(SetupTest, SaveWithNothingSelectedWritesEmptyLines) {
  QFile::remove(tp.path(data::kStyleSelected));
  writeFile(tp.path(data::kMouseFlashSelected), eightBit({"gone.gif"}));
  kc::Setup* s = setup();
  s->save();
  EXPECT_EQ(readFile(tp.path(data::kMouseFlashSelected)), utf16({""}));
  // Only the styles' selection file, which is gone, could not be written.
  ASSERT_EQ(tp.services.messages.size(), 1);
  EXPECT_TRUE(tp.services.messages[0].text.contains(QStringLiteral("Style selected.txt")));
}

TEST_F(SetupTest, FailedWriteStopsSaveAndIsToldAfterTheMenuShows) {
  kc::Setup* s = setup();
  menu();
  s->show();
  s->selectEntry(kc::Setup::kBackList, "back2.gif");
  s->selectEntry(kc::Setup::kMoveList, "move2.gif");
  s->selectEntry(kc::Setup::kWallpaperList, "wall.jpg");
  QFile::remove(tp.path(data::kCornerFlashSelected));
  const QByteArray wallpaperBefore = readFile(tp.path(data::kWallpaperSelected));

  s->save();
  EXPECT_TRUE(menu()->isVisible());
  ASSERT_EQ(tp.services.messages.size(), 1);
  EXPECT_TRUE(tp.services.messages[0].text.contains(QStringLiteral("FlashCorner.txt"), Qt::CaseInsensitive))
      << tp.services.messages[0].text.toStdString();
  // The writes before it stay done, the ones after it are not made.
  EXPECT_EQ(selection(data::kBackgroundFlashSelected), "back2.gif");
  EXPECT_EQ(selection(data::kMouseFlashSelected), "move2.gif");
  EXPECT_EQ(readFile(tp.path(data::kWallpaperSelected)), wallpaperBefore);
}

TEST_F(SetupTest, ClosingOtherThanBySaveShowsTheMenuWithoutSavingLists) {
  menu()->openSettings();
  kc::Setup* s = setup();
  const QByteArray wallpaperBefore = readFile(tp.path(data::kWallpaperSelected));
  s->selectEntry(kc::Setup::kWallpaperList, "wall2.jpg");
  s->selectEntry(kc::Setup::kSkinList, "Firework");
  tp.services.queueColour(255);
  s->pickColour(Colour::CellText);

  s->close();
  EXPECT_FALSE(s->isVisible());
  EXPECT_TRUE(menu()->isVisible());
  EXPECT_EQ(program().loaded(windows::kSetup), s);
  EXPECT_EQ(readFile(tp.path(data::kWallpaperSelected)), wallpaperBefore);
  EXPECT_EQ(tp.setting(settings::kSkin), "Brown");
  EXPECT_EQ(tp.setting(settings::kCellText), "255");  // written when the colour was picked
}

TEST_F(SetupTest, MenuExitUnloadsTheScreen) {
  menu()->openSettings();
  menu()->exitProgram();
  EXPECT_FALSE(program().isLoaded(windows::kSetup));
}

}  // namespace
}  // namespace kc::testing
