// Unsaved work is never lost: every way out of the editor asks save, discard or cancel, and a
// recovery copy in the user's data folder outlives a crash.

#include "core/text/vn_line_edit.h"
#include "editor/tests/unsaved_work_fixture.h"
#include "shell/menu.h"
#include "shell/shell_windows.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <csignal>
#include <functional>

namespace kc::testing {
namespace {

using Unsaved = UnsavedWorkTest;

enum class Way { Leave, Open, CloseWindow, ExitProgram };

struct WayCase {
  Way way;
  SaveChoice choice;
  bool editorStays;  // the work is still in the editor afterwards
  bool fileSaved;    // the open puzzle holds the typed answer afterwards
};

std::string wayName(const ::testing::TestParamInfo<WayCase>& info) {
  static const char* const kWays[] = {"Leave", "Open", "CloseWindow", "ExitProgram"};
  static const char* const kChoices[] = {"Save", "Discard", "Cancel"};
  return std::string(kWays[int(info.param.way)]) + kChoices[int(info.param.choice)];
}

class UnsavedWays : public UnsavedWorkTest, public ::testing::WithParamInterface<WayCase> {};

TEST_P(UnsavedWays, AskSaveDiscardOrCancel) {
  const WayCase c = GetParam();
  registerShellWindows(*tp.program);
  PuzzleFixture f;
  f.answers = QStringList{QStringLiteral("MOT"), QStringLiteral("HAI"), QStringLiteral("BA")};
  f.questions = QStringList{QStringLiteral("q1"), QStringLiteral("q2"), QStringLiteral("q3")};
  const QString path = tp.writePuzzle(QStringLiteral("a.txt"), f, true);
  const QString other = tp.writePuzzle(QStringLiteral("b.txt"), f, true);
  tp.program->show(windows::kEditor);
  openPuzzle(path);
  ASSERT_FALSE(editor().modified());
  editor().answerBox(1)->setCodes(QStringLiteral("BON"));
  ASSERT_TRUE(editor().modified());

  tp.services.queueSaveChoice(c.choice);
  // Open asks before its dialog: only a choice that lets go reaches the dialog.
  if (c.way == Way::Open && c.choice != SaveChoice::Cancel) tp.services.queueOpen(other);
  switch (c.way) {
    case Way::Leave: editor().command(1)->click(); break;
    case Way::Open: editor().open(); break;
    case Way::CloseWindow: editor().close(); break;
    case Way::ExitProgram:
      tp.program->window<Menu>(windows::kMenu)->exitProgram();
      break;
  }
  settle();
  ASSERT_EQ(tp.services.questions, QStringList{Maker::kSaveQuestion.toString()});
  const bool stillHere = tp.program->isLoaded(windows::kEditor) &&
                         editor().answerBox(1)->codes() == QStringLiteral("BON");
  EXPECT_EQ(stillHere, c.editorStays);
  EXPECT_EQ(readLines(path).value(1), c.fileSaved ? "BON" : "MOT");
  if (c.way == Way::Open && c.choice != SaveChoice::Cancel) {
    EXPECT_EQ(editor().openFilePath(), other);
    EXPECT_FALSE(editor().modified());
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachWayOut, UnsavedWays,
    ::testing::Values(WayCase{Way::Leave, SaveChoice::Cancel, true, false},
                      WayCase{Way::Leave, SaveChoice::Discard, false, false},
                      WayCase{Way::Leave, SaveChoice::Save, false, true},
                      WayCase{Way::Open, SaveChoice::Cancel, true, false},
                      WayCase{Way::Open, SaveChoice::Discard, false, false},
                      WayCase{Way::Open, SaveChoice::Save, false, true},
                      WayCase{Way::CloseWindow, SaveChoice::Cancel, true, false},
                      WayCase{Way::CloseWindow, SaveChoice::Discard, false, false},
                      WayCase{Way::CloseWindow, SaveChoice::Save, false, true},
                      WayCase{Way::ExitProgram, SaveChoice::Cancel, true, false},
                      WayCase{Way::ExitProgram, SaveChoice::Discard, true, false},
                      WayCase{Way::ExitProgram, SaveChoice::Save, true, true}),
    wayName);

TEST_F(Unsaved, NothingTypedNothingAsked) {
  PuzzleFixture f;
  f.answers = QStringList{QStringLiteral("MOT"), QStringLiteral("HAI"), QStringLiteral("BA")};
  const QString path = tp.writePuzzle(QStringLiteral("a.txt"), f, true);
  openPuzzle(path);
  tp.services.queueOpen(path);
  editor().open();
  editor().leave();
  EXPECT_TRUE(tp.services.questions.isEmpty());
}

// The welcome page settings are saved with the puzzle: changing them is unsaved work too, and
// leaving asks. Opening the settings of a freshly opened puzzle is not.
TEST_F(Unsaved, WelcomeSettingsEditsAreUnsavedWork) {
  PuzzleFixture f;
  f.answers = QStringList{QStringLiteral("MOT"), QStringLiteral("HAI"), QStringLiteral("BA")};
  const QString path = tp.writePuzzle(QStringLiteral("a.txt"), f, true);
  struct Case {
    const char* name;
    std::function<void(WelcomeConf&)> edit;
  };
  const Case cases[] = {
      {"a welcome line typed", [](WelcomeConf& w) { QTest::keyClicks(w.text(2), "x"); }},
      {"the welcome page switched on",
       [](WelcomeConf& w) { QTest::mouseClick(w.check1(), Qt::LeftButton); }},
      {"a presentation chosen",
       [this](WelcomeConf& w) {
         tp.services.queueOpen(QStringLiteral("/lessons/bai1.pptx"));
         w.choosePresentation();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (editor().modified()) tp.services.queueSaveChoice(SaveChoice::Discard);
    openPuzzle(path);
    editor().showWelcomeSettings();
    ASSERT_FALSE(editor().modified()) << "the settings opened with the puzzle's values";
    c.edit(welcome());
    EXPECT_TRUE(editor().modified());
  }
  // Leaving now asks, and saving writes the last edit.
  tp.services.queueSaveChoice(SaveChoice::Save);
  editor().leave();
  EXPECT_EQ(tp.services.questions.last(), Maker::kSaveQuestion.toString());
  EXPECT_EQ(readLines(path).value(39), QStringLiteral("bai1.pptx"));
}

TEST_F(Unsaved, DiscardThenCancelledOpenKeepsTheWorkUnsaved) {
  editor().answerBox(1)->setCodes(QStringLiteral("MOT"));
  tp.services.queueSaveChoice(SaveChoice::Discard);
  tp.services.queueOpen(std::nullopt);
  editor().open();
  EXPECT_EQ(editor().answerBox(1)->codes(), "MOT");
  EXPECT_TRUE(editor().modified()) << "leaving later must still ask";
}

TEST_F(Unsaved, NewPuzzleSavedFromTheQuestionGoesThroughSaveAs) {
  editor().answerBox(1)->setCodes(QStringLiteral("MOT"));
  QDir().mkpath(tp.puzzleFolder());
  const QString target = tp.puzzleFolder() + QStringLiteral("/new.txt");
  tp.services.queueSaveChoice(SaveChoice::Save);
  tp.services.queueSave(target);
  editor().leave();
  settle();
  EXPECT_FALSE(tp.program->isLoaded(windows::kEditor));
  EXPECT_EQ(readLines(target).value(1), "MOT");
}

TEST_F(Unsaved, ASaveThatFailsKeepsTheWork) {
  editor().answerBox(1)->setCodes(QStringLiteral("MOT"));
  tp.services.queueSaveChoice(SaveChoice::Save);
  tp.services.queueSave(std::nullopt);  // the teacher cancels the Save As dialog
  editor().leave();
  settle();
  ASSERT_TRUE(tp.program->isLoaded(windows::kEditor));
  EXPECT_EQ(editor().answerBox(1)->codes(), "MOT");
}

TEST_F(Unsaved, RecoveryCopyLivesInTheDataFolderAndGoesWithASave) {
  const QString copy = Maker::recoveryPath();
  ASSERT_TRUE(copy.startsWith(dataHome.path()));
  editor().recoveryTick();
  EXPECT_FALSE(QFileInfo::exists(copy)) << "nothing typed, nothing kept";
  editor().answerBox(2)->setCodes(QStringLiteral("HAI"));
  editor().recoveryTick();
  ASSERT_TRUE(QFileInfo::exists(copy));
  EXPECT_EQ(readLines(copy).value(2), "HAI");
  EXPECT_EQ(readLines(copy).size(), 49);
  EXPECT_TRUE(QDir(tp.puzzleFolder()).entryList(QDir::Files).isEmpty());
  saveAsFile(QStringLiteral("saved.txt"));
  EXPECT_FALSE(QFileInfo::exists(copy)) << "a clean save removes the copy";
}

// A home folder that cannot be written (here the data folder's name is taken by a file, which
// stops root as well as a teacher): the copy cannot be kept, and the teacher hears so once,
// not every minute, with the work still in the fields.
TEST_F(Unsaved, ARecoveryCopyThatCannotBeWrittenIsToldOnce) {
  const QString blocked = dataHome.filePath(QStringLiteral("blocked"));
  writeFile(blocked, "a file where the data folder should be");
  qputenv("XDG_DATA_HOME", QFile::encodeName(blocked));
  editor().answerBox(2)->setCodes(QStringLiteral("HAI"));
  editor().recoveryTick();
  editor().recoveryTick();
  editor().answerBox(3)->setCodes(QStringLiteral("BA"));
  editor().recoveryTick();
  ASSERT_EQ(tp.services.messages.size(), 1) << tp.services.messageTexts().join(u'|').toStdString();
  const QString text = tp.services.messageTexts().first();
  EXPECT_TRUE(text.startsWith(QStringLiteral(u"Không ghi được bản giữ lại"))) << text.toStdString();
  EXPECT_TRUE(text.contains(blocked)) << text.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Maker::recoveryPath()));
  EXPECT_EQ(editor().answerBox(2)->codes(), "HAI");
  EXPECT_TRUE(editor().modified());
}

TEST_F(Unsaved, TheTimerRunsEveryMinute) {
  EXPECT_TRUE(editor().recoveryTimer()->isActive());
  EXPECT_EQ(editor().recoveryTimer()->interval(), 60000);
}

struct OfferCase {
  bool accept;
};
class RecoveryOffer : public UnsavedWorkTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(RecoveryOffer, OfferedAtTheNextEntry) {
  PuzzleFixture f;
  f.answers = QStringList{QStringLiteral("MOT"), QStringLiteral("HAI"), QStringLiteral("BA")};
  const QString path = tp.writePuzzle(QStringLiteral("a.txt"), f, true);
  openPuzzle(path);
  editor().answerBox(1)->setCodes(QStringLiteral("BON"));
  editor().recoveryTick();
  // The window goes away without asking, as in a crash.
  tp.program->unload(windows::kEditor);
  settle();
  tp.services.queueYesNo(GetParam().accept);
  Maker& m = editor();
  EXPECT_EQ(tp.services.questions, QStringList{Maker::kRecoveryQuestion.toString()});
  if (GetParam().accept) {
    EXPECT_EQ(m.answerBox(1)->codes(), "BON");
    EXPECT_EQ(m.answerBox(2)->codes(), "HAI");
    EXPECT_EQ(m.openFilePath(), path) << "saved where it came from";
    EXPECT_TRUE(m.modified());
    EXPECT_TRUE(QFileInfo::exists(Maker::recoveryPath()));
    EXPECT_TRUE(m.save());
    EXPECT_EQ(readLines(path).value(1), "BON");
  } else {
    EXPECT_EQ(m.answerBox(1)->codes(), "");
    EXPECT_FALSE(m.modified());
  }
  EXPECT_FALSE(QFileInfo::exists(Maker::recoveryPath()));
}

INSTANTIATE_TEST_SUITE_P(AcceptedOrDeclined, RecoveryOffer,
                         ::testing::Values(OfferCase{true}, OfferCase{false}),
                         [](const ::testing::TestParamInfo<OfferCase>& info) {
                           return std::string(info.param.accept ? "Accepted" : "Declined");
                         });

TEST_F(Unsaved, RecoveryAfterSigkillOfATypingProcess) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
  // The child's temporary program folder is never cleaned up by a killed process.
  env.insert(QStringLiteral("TMPDIR"), dataHome.path());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  child.setProcessEnvironment(env);
  child.start(QStringLiteral(KC_RECOVERY_CHILD),
              {QStringLiteral("hà nội"), QStringLiteral("Thủ đô?")});
  ASSERT_TRUE(child.waitForStarted(10000));
  QByteArray out;
  while (!out.contains("ready") && child.waitForReadyRead(20000)) out += child.readAllStandardOutput();
  ASSERT_TRUE(out.contains("ready")) << child.readAllStandardError().toStdString();
  ASSERT_EQ(::kill(static_cast<pid_t>(child.processId()), SIGKILL), 0);
  ASSERT_TRUE(child.waitForFinished(10000));
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

  tp.services.queueYesNo(true);
  Maker& m = editor();
  EXPECT_EQ(tp.services.questions, QStringList{Maker::kRecoveryQuestion.toString()});
  EXPECT_EQ(m.answerBox(1)->text(), QStringLiteral("hà nội"));
  EXPECT_EQ(m.questionBox(1)->text(), QStringLiteral("Thủ đô?"));
  EXPECT_TRUE(m.modified());
}

}  // namespace
}  // namespace kc::testing
