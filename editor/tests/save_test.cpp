// Save As and Save: the bytes they write, cancelling, and what the teacher is told when a
// puzzle cannot be saved.

#include "core/data_folder.h"
#include "core/line_store.h"
#include "core/testing/child_process.h"
#include "core/text/tcvn3.h"
#include "core/text/vn_label.h"
#include "core/text/vn_line_edit.h"
#include "editor/puzzle_saver.h"
#include "editor/tests/editor_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

namespace kc::testing {
namespace {

using Save = EditorTest;

QStringList welcomeDefaults() {
  return {QStringLiteral(u"Liªn kÕt File MicroSoft Office PowerPoint "),
          "0",
          "THPT...",
          QStringLiteral(u"Chµo mõng thÇy c« gi¸o ®Õn víi tiÕt d¹y thao gi¶ng trªn m¸y chiÕu"),
          QStringLiteral(u"M«n häc"),
          QStringLiteral(u"Bµi häc"),
          QStringLiteral(u"Më ®Çu b»ng trß ch¬i « ch÷ chñ ®Ò"),
          QStringLiteral(u"GV-HS-Tæ-Nhãm")};
}

// Fills the editor with a 4-row puzzle as a teacher would.
void writeFourRows(Maker& m) {
  m.chooseRowCount("4");
  const QStringList answers = {"HANOI", "  HUE", QStringLiteral(u"\u00B5o"), "VINH"};
  for (int r = 1; r <= 4; ++r) {
    m.answerBox(r)->setCodes(answers[r - 1]);
    m.questionBox(r)->setCodes(QStringLiteral("Question %1").arg(r));
  }
  m.topicBox()->setCodes(QStringLiteral(u"Thµnh phè"));
  m.keywordBox()->setCodes("Which word?");
  m.clickCell(1, 2);
  m.clickCell(2, 4);
  m.clickCell(4, 1);
}

TEST_F(Save, SaveAsOfAFourRowPuzzleByteByByte) {
  writeFourRows(editor());
  const QString target = saveAsFile("four.txt");

  QStringList expected = {"4", "HANOI", "  HUE", QStringLiteral(u"\u00B5o"), "VINH"};
  for (int i = 0; i < 8; ++i) expected << "0";
  for (int r = 1; r <= 4; ++r) expected << QStringLiteral("Question %1").arg(r);
  for (int i = 0; i < 8; ++i) expected << "0";
  expected << QStringLiteral(u"Thµnh phè");
  expected << "2"
           << "4"
           << "0"
           << "1";
  for (int i = 0; i < 8; ++i) expected << "0";
  expected << "-" << welcomeDefaults() << "Which word?";
  ASSERT_EQ(expected.size(), 48);

  const QByteArray bytes = readFile(target);
  EXPECT_EQ(bytes, utf16(expected));
  EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
  EXPECT_TRUE(bytes.endsWith(QByteArray("\r\0\n\0", 4)));
  EXPECT_EQ(bytes.count(QByteArray("\r\0\n\0", 4)), 48);
  // The working copy holds the same puzzle.
  EXPECT_EQ(readFile(tp.path(u"\\Data\\temp\\temp.txt")), bytes);
  EXPECT_EQ(editor().saveAsTarget(), target);
  EXPECT_EQ(editor().openFilePath(), "");  // Save As does not change the open file

  ASSERT_EQ(tp.services.saveRequests.size(), 1);
  const FileDialogRequest& r = tp.services.saveRequests[0];
  EXPECT_EQ(r.filter, "Text File (*.txt)|*.txt|");
  EXPECT_EQ(r.title, "Phan Mem Tao O Chu - Dalvorin HighSchool");
  EXPECT_TRUE(r.fileName.endsWith("/Phan Mem Tao O Chu - Dalvorin HighSchool"));
  EXPECT_EQ(r.defaultSuffix, "txt");
  EXPECT_TRUE(tp.services.messages.isEmpty());
  // The teacher sees where the puzzle went.
  EXPECT_EQ(editor().hintLine()->codes(), tcvn3::encode(savedHint(target)));
}

// Save As keeps the old rule (Save goes on writing to the file opened before), and says so:
// the title names the file Save writes to, the status line names both files and opens the
// copy with one click.
TEST_F(Save, SaveAsSaysWhereSaveStillWritesAndOpensTheCopy) {
  PuzzleFixture p;
  p.answers = {"AN", "BINH", "CAM"};
  p.questions = {"a", "b", "c"};
  const QString original = tp.writePuzzle("bai1.txt", p);
  Maker& m = editor();
  EXPECT_TRUE(m.windowTitle().startsWith("Soan tro choi o chu"));
  EXPECT_TRUE(m.windowTitle().contains(QStringLiteral("chưa có tệp"))) << m.windowTitle().toStdString();
  openPuzzle(original);
  EXPECT_TRUE(m.windowTitle().startsWith("Soan tro choi o chu"));
  EXPECT_TRUE(m.windowTitle().contains("bai1.txt")) << m.windowTitle().toStdString();

  m.answerBox(1)->setCodes("ANH");
  const QString copy = saveAsFile("bai1 ban sao.txt");
  EXPECT_TRUE(m.windowTitle().contains("bai1.txt") && !m.windowTitle().contains("ban sao"))
      << m.windowTitle().toStdString();
  auto* status = m.findChild<VnLabel*>("copyStatus");
  auto* openCopy = m.findChild<QPushButton*>("openCopy");
  ASSERT_TRUE(status && openCopy);
  EXPECT_TRUE(Maker::shown(status) && Maker::shown(openCopy));
  EXPECT_EQ(tcvn3::decode(status->codes()),
            QStringLiteral("Đã lưu bản sao bai1 ban sao.txt; nút Lưu vẫn ghi vào bai1.txt"));
  EXPECT_EQ(openCopy->text(), QStringLiteral("Mở bản sao"));

  // The old rule: Save writes to the original; the copy stays as it was saved.
  const QByteArray copyBytes = readFile(copy);
  m.answerBox(2)->setCodes("BINHX");
  EXPECT_TRUE(m.save());
  EXPECT_EQ(readLines(original).value(2), "BINHX");
  EXPECT_EQ(readFile(copy), copyBytes);
  EXPECT_TRUE(Maker::shown(status)) << "still true after Save";

  // Unsaved work is asked about as Open asks; Cancel keeps everything.
  m.answerBox(3)->setCodes("CAMX");
  tp.services.queueSaveChoice(SaveChoice::Cancel);
  openCopy->click();
  EXPECT_EQ(tp.services.questions.size(), 1);
  EXPECT_EQ(m.openFilePath(), original);
  EXPECT_EQ(m.answerBox(3)->codes(), "CAMX");

  // Discarded: the copy is open, named in the title, and Save writes there.
  tp.services.queueSaveChoice(SaveChoice::Discard);
  openCopy->click();
  EXPECT_EQ(m.openFilePath(), copy);
  EXPECT_EQ(m.answerBox(1)->codes(), "ANH");
  EXPECT_EQ(m.answerBox(2)->codes(), "BINH");
  EXPECT_TRUE(m.windowTitle().contains("bai1 ban sao.txt")) << m.windowTitle().toStdString();
  EXPECT_FALSE(Maker::shown(status));
  EXPECT_FALSE(Maker::shown(openCopy));
  m.answerBox(3)->setCodes("CAMY");
  EXPECT_TRUE(m.save());
  EXPECT_EQ(readLines(copy).value(3), "CAMY");
  EXPECT_EQ(readLines(original).value(3), "CAM");
}

TEST_F(Save, SaveAsOfANewPuzzleOffersToOpenTheFile) {
  Maker& m = editor();
  m.answerBox(1)->setCodes("AN");
  const QString saved = saveAsFile("moi.txt");
  auto* status = m.findChild<VnLabel*>("copyStatus");
  auto* openCopy = m.findChild<QPushButton*>("openCopy");
  ASSERT_TRUE(status && openCopy);
  EXPECT_EQ(tcvn3::decode(status->codes()),
            QStringLiteral("Đã lưu moi.txt; nút Lưu chỉ ghi vào tệp này sau khi mở nó"));
  EXPECT_EQ(openCopy->text(), QStringLiteral("Mở tệp vừa lưu"));
  EXPECT_TRUE(m.windowTitle().contains(QStringLiteral("chưa có tệp")));
  openCopy->click();
  EXPECT_TRUE(tp.services.questions.isEmpty()) << "nothing unsaved to ask about";
  EXPECT_EQ(m.openFilePath(), saved);
  EXPECT_TRUE(m.windowTitle().contains("moi.txt"));
}

TEST_F(Save, CancelledSaveAsLeavesOnlyTheWorkingCopy) {
  writeFourRows(editor());
  tp.services.queueSave(std::nullopt);
  editor().saveAs();
  EXPECT_EQ(GetLine(tp.path(u"\\Data\\temp\\temp.txt"), 2), "HANOI");
  EXPECT_TRUE(QDir(tp.puzzleFolder()).entryList(QDir::Files).isEmpty());
  // Cancelling again after an earlier Save As that chose a file creates no other file.
  const QString first = saveAsFile("first.txt");
  const QByteArray firstBytes = readFile(first);
  editor().answerBox(1)->setCodes("CHANGED");
  tp.services.queueSave(std::nullopt);
  editor().saveAs();
  EXPECT_EQ(QDir(tp.puzzleFolder()).entryList(QDir::Files), QStringList{"first.txt"});
  EXPECT_EQ(readFile(first), firstBytes);
  EXPECT_TRUE(tp.services.messages.isEmpty());
}

TEST_F(Save, SaveAfterOpenRewritesTheFileInPlace) {
  PuzzleFixture p;
  p.rows = 3;
  p.answers = {"AB", "CD", "EF"};
  p.questions = {"q1", "q2", "q3"};
  p.specials = {1, 2, 0};
  p.mediaLink = "clip.mp4";
  const QString path = tp.writePuzzle("open.txt", p);
  openPuzzle(path);
  Maker& m = editor();
  m.answerBox(2)->setCodes("XYZ");
  m.questionBox(3)->setCodes(QStringLiteral(u"C©u míi"));
  m.clickCell(3, 2);
  m.save();
  EXPECT_TRUE(tp.services.messages.isEmpty());
  EXPECT_TRUE(readFile(path).startsWith("\xFF\xFE"));

  PuzzleFixture after = p;
  after.answers[1] = "XYZ";
  after.questions[2] = QStringLiteral(u"C©u míi");
  after.specials = {1, 2, 2};
  EXPECT_EQ(readLines(path), after.lines());  // the media link of the file is kept too

  // Opening it again shows the same fields.
  m.answerBox(2)->setCodes("other");
  tp.services.queueSaveChoice(SaveChoice::Discard);
  openPuzzle(path);
  EXPECT_EQ(m.answerBox(2)->codes(), "XYZ");
  EXPECT_EQ(m.questionBox(3)->codes(), QStringLiteral(u"C©u míi"));
  EXPECT_EQ(m.special(3), "2");
  EXPECT_EQ(media().linkName(), "clip.mp4");
}

TEST_F(Save, OpenAndSaveKeepTheBytesOfTheFile) {
  PuzzleFixture p;
  p.answers = {QStringLiteral(u"\u00B5\u00AD"), "  B", "C"};
  p.questions = {QStringLiteral(u"C©u hái \u00AD"), "q2", "q3"};
  p.topic = QStringLiteral(u"Chñ ®Ò");
  p.welcome = 1;
  p.mediaLink = "m.wav";
  const QString path = tp.writePuzzle("keep.txt", p);
  openPuzzle(path);
  editor().save();
  EXPECT_EQ(readFile(path), utf16(p.lines()));
}

TEST_F(Save, RowCountTexts) {
  struct Case {
    QString rowCount;
    bool rowLinesKept;   // lines 2-25 left as the file held them
    bool allTwelveRows;  // every answer and question written as it stands
  };
  const Case cases[] = {
      {"15", true, false}, {"1", true, false}, {"abc", false, true}, {"12", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rowCount.toStdString());
    PuzzleFixture p;
    p.rows = 3;
    p.answers = {"A1", "A2", "A3"};
    p.questions = {"Q1", "Q2", "Q3"};
    const QString path = tp.writePuzzle("count.txt", p);
    openPuzzle(path);
    Maker& m = editor();
    for (int r = 1; r <= 12; ++r) {
      m.answerBox(r)->setCodes(QStringLiteral("N%1").arg(r));
      m.questionBox(r)->setCodes(QStringLiteral("P%1").arg(r));
    }
    m.rowCountBox()->setCurrentText(c.rowCount);
    m.save();
    const QStringList lines = readLines(path);
    ASSERT_EQ(lines.size(), 48);
    EXPECT_EQ(lines[0], c.rowCount);
    for (int r = 1; r <= 12; ++r) {
      const QString answer = lines[r], question = lines[r + 12];
      if (c.rowLinesKept) {
        EXPECT_EQ(answer, p.lines()[r]) << r;
        EXPECT_EQ(question, p.lines()[r + 12]) << r;
      } else if (c.allTwelveRows) {
        EXPECT_EQ(answer, QStringLiteral("N%1").arg(r));
        EXPECT_EQ(question, QStringLiteral("P%1").arg(r));
      }
    }
  }
}

TEST_F(Save, RowsBeyondALoweredCountSaveAsUnused) {
  Maker& m = editor();
  m.chooseRowCount("5");
  for (int r = 1; r <= 5; ++r) m.answerBox(r)->setCodes(QStringLiteral("R%1").arg(r));
  m.clickCell(5, 1);
  m.chooseRowCount("3");
  const QStringList lines = readLines(saveAsFile("lowered.txt"));
  EXPECT_EQ(lines[0], "3");
  EXPECT_EQ(lines[3], "R3");
  EXPECT_EQ(lines[4], "0");
  EXPECT_EQ(lines[5], "0");
  EXPECT_EQ(lines[30], "1");  // row 5's position is saved with the others
}

TEST_F(Save, MediaLinkOnLine39) {
  // Never opened: "-".
  EXPECT_EQ(readLines(saveAsFile("none.txt"))[38], "-");
  // A tried file: its bare name.
  tp.services.queueOpen(tp.folder() + "/clips/intro video.mp4");
  media().tryFile();
  EXPECT_EQ(readLines(saveAsFile("tried.txt"))[38], "intro video.mp4");
  // Closing the media check forgets it.
  media().closeWindow();
  settle();
  EXPECT_EQ(readLines(saveAsFile("closed.txt"))[38], "-");
}

TEST_F(Save, FailuresAreReported) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<void(Maker&)> act;
    QString namedFile;  // the message names this file ("" = no file to name)
    QString mentions;   // and says this
    bool dialogShown;
  };
  const QString tmpl = tp.path(u"\\Data\\temp\\db.db");
  const QString working = tp.path(u"\\Data\\temp\\temp.txt");
  const QString shortFile = tp.puzzleFolder() + "/short.txt";
  const QString folderTarget = tp.puzzleFolder() + "/a folder";
  const Case cases[] = {
      {"save with no open file", [] {}, [](Maker& m) { m.save(); }, "", "Lưu thành", false},
      {"no template and no working copy",
       [&] {
         QFile::remove(tmpl);
         QFile::remove(working);
       },
       [](Maker& m) { m.saveAs(); }, tmpl, "", false},
      {"target cannot be written",
       [&] {
         QDir().mkpath(folderTarget);
         tp.services.queueSave(folderTarget);
       },
       [](Maker& m) { m.saveAs(); }, folderTarget, "", true},
      {"open file with fewer than 48 lines",
       [&] {
         tp.writePuzzleLines("short.txt", {"3", "A", "B", "C"});
         tp.services.queueYesNo(true);  // open it anyway
         openPuzzle(shortFile);
       },
       [](Maker& m) { m.save(); }, shortFile, "48", false},
      {"template with fewer than 48 lines",
       [&] {
         writeFile(tmpl, eightBit({"3", "A"}));
       },
       [](Maker& m) { m.saveAs(); }, tmpl, "48", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tp.services.messages.clear();
    tp.services.saveRequests.clear();
    c.arrange();
    const QByteArray shortBefore = readFile(shortFile);
    c.act(editor());
    ASSERT_EQ(tp.services.messages.size(), 1);
    const QString text = tp.services.messages[0].text;
    EXPECT_EQ(tp.services.messages[0].icon, MessageIcon::Warning);
    if (!c.namedFile.isEmpty()) {
      EXPECT_TRUE(text.contains(c.namedFile)) << text.toStdString();
    }
    EXPECT_TRUE(text.contains(c.mentions)) << text.toStdString();
    // In Vietnamese: the buttons are named as the teacher sees them.
    EXPECT_FALSE(text.contains("Save")) << text.toStdString();
    EXPECT_EQ(tp.services.saveRequests.size(), c.dialogShown ? 1 : 0);
    EXPECT_EQ(readFile(shortFile), shortBefore);  // nothing half-written
    EXPECT_FALSE(editor().hintLine()->codes().contains(tcvn3::encode(savedHint(""))));
    // Restore the Data folder for the next case.
    writeFile(tmpl, eightBit(PuzzleFixture{}.lines()));
  }
}

TEST_F(Save, OlderWorkingCopyServesWhenTheTemplateIsMissing) {
  QFile::remove(tp.path(u"\\Data\\temp\\db.db"));
  editor().answerBox(1)->setCodes("KEPT");
  const QString target = saveAsFile("from working copy.txt");
  EXPECT_TRUE(tp.services.messages.isEmpty());
  EXPECT_EQ(readLines(target).size(), 48);
  EXPECT_EQ(readLines(target)[1], "KEPT");
}

TEST_F(Save, SaveAsReplacesAnExistingFileWhole) {
  const QString target = tp.writePuzzleLines("old.txt", QStringList(60, "old"));
  editor().answerBox(1)->setCodes("NEW");
  tp.services.queueSave(target);
  editor().saveAs();
  EXPECT_EQ(readLines(target).size(), 48);
  EXPECT_EQ(readLines(target)[1], "NEW");
  EXPECT_EQ(QDir(tp.puzzleFolder()).entryList(QDir::Files), QStringList{"old.txt"});
}

// A full disk (a file-size limit in a child process, or a real small tmpfs where the test may
// mount one): Save As and Save leave every file as it was, say which file could not be written
// in one message, and never show the "saved" line.
struct FullDiskResult {
  QStringList messages;
  bool savedShown = false;
};

class SaveOnAFullDisk : public EditorTest {
 protected:
  // Runs the save in a child whose writes stop at limit bytes and reports what the teacher saw.
  FullDiskResult saveInChild(const std::function<void(Maker&)>& act, long long limit) {
    const ChildResult child = runInChild(
        [&] {
          tp.services.messages.clear();
          act(editor());
          QStringList seen = tp.services.messageTexts();
          seen << (editor().hintLine()->codes().contains(tcvn3::encode(savedHint("")))
                       ? QStringLiteral("saved shown")
                       : QStringLiteral("no saved line"));
          return seen.join(QChar(0x1F)).toUtf8();
        },
        {.fileSizeLimit = limit});
    EXPECT_TRUE(child.exited) << "signal " << child.signal;
    QStringList parts = QString::fromUtf8(child.output).split(QChar(0x1F));
    FullDiskResult r;
    r.savedShown = parts.takeLast() == QStringLiteral("saved shown");
    r.messages = parts;
    return r;
  }
};

TEST_F(SaveOnAFullDisk, SaveAsAndSaveKeepTheOldFiles) {
  writeFourRows(editor());
  // Every file the saves write is larger than this; the old files are only read.
  constexpr long long kLimit = 256;
  const QString existing = tp.writePuzzleLines("existing.txt", QStringList(48, "old"));
  const QString opened = tp.writePuzzleLines("opened.txt", QStringList(48, "old"));
  const QString working = tp.path(u"\\Data\\temp\\temp.txt");
  tp.services.queueSaveChoice(SaveChoice::Discard);
  tp.services.queueYesNo(true);  // "old" on line 1 is no row count: open it anyway
  openPuzzle(opened);
  writeFourRows(editor());
  const QByteArray existingBefore = readFile(existing);
  const QByteArray openedBefore = readFile(opened);
  const QByteArray workingBefore = readFile(working);

  struct Case {
    const char* name;
    std::function<void(Maker&)> act;
    QString named;  // the file the message names
  };
  const Case cases[] = {
      {"Save As over an existing puzzle",
       [&](Maker& m) {
         tp.services.queueSave(existing);
         m.saveAs();
       },
       working},
      {"Save into the open puzzle", [](Maker& m) { m.save(); }, opened},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FullDiskResult r = saveInChild(c.act, kLimit);
    ASSERT_EQ(r.messages.size(), 1) << r.messages.join('\n').toStdString();
    EXPECT_TRUE(r.messages[0].contains(c.named)) << r.messages[0].toStdString();
    EXPECT_TRUE(r.messages[0].contains(QStringLiteral(u"đầy"))) << r.messages[0].toStdString();
    EXPECT_FALSE(r.savedShown);
    EXPECT_EQ(readFile(existing), existingBefore);
    EXPECT_EQ(readFile(opened), openedBefore);
  }
  EXPECT_TRUE(workingBefore.isEmpty() || readFile(working) == workingBefore);
  EXPECT_EQ(QDir(tp.puzzleFolder()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"existing.txt", "opened.txt"}));
}

// The copy to the chosen file itself fails: the working copy lies on a disk with room, the
// target on a full one.
TEST_F(SaveOnAFullDisk, SaveAsOntoAFullTmpfsKeepsThePuzzleThere) {
  const QString mountPoint = tp.folder() + QStringLiteral("/stick");
  ASSERT_TRUE(QDir().mkpath(mountPoint));
  TestMount mount = TestMount::tmpfs(mountPoint, 40 * 1024);
  if (!mount.ok()) GTEST_SKIP() << mount.why().toStdString();
  const QString existing = mountPoint + QStringLiteral("/lesson.txt");
  const QByteArray old = eightBit(PuzzleFixture{}.lines());
  writeFile(existing, old);
  QFile filler(mountPoint + QStringLiteral("/filler"));
  ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
  const QByteArray block(1024, 'f');
  while (filler.write(block) == block.size() && filler.flush()) {
  }
  filler.close();

  writeFourRows(editor());
  tp.services.queueSave(existing);
  editor().saveAs();
  ASSERT_EQ(tp.services.messages.size(), 1);
  const QString text = tp.services.messages[0].text;
  EXPECT_TRUE(text.contains(existing)) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral(u"đầy"))) << text.toStdString();
  EXPECT_FALSE(editor().hintLine()->codes().contains(tcvn3::encode(savedHint(""))));
  EXPECT_EQ(readFile(existing), old);
  EXPECT_EQ(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"filler", "lesson.txt"}));
  // The puzzle is not lost: the working copy holds it for another try elsewhere.
  EXPECT_EQ(readLines(tp.path(u"\\Data\\temp\\temp.txt"))[1], "HANOI");
}

// Started straight from a read-only program folder (installed under /usr without the
// launcher; a read-only bind mount here, as root writes through permission bits): the working
// copy goes to the user's overlay and Save As writes the new puzzle where the teacher chose.
TEST_F(Save, SaveAsFromAReadOnlyProgramFolder) {
  const ReadOnlyInstall install(tp.folder());
  if (!install.ok()) GTEST_SKIP() << install.why().toStdString();
  const QString& installed = install.installed;
  const QString& overlay = install.overlay;
  const QByteArray delivered = readFile(tp.path(data::kWorkingCopy));
  tp.program = std::make_unique<Program>(DataFolder(installed, overlay), tp.services, *tp.players);
  registerEditorWindows(*tp.program);
  registerMediaWindows(*tp.program);

  writeFourRows(editor());
  const QString target = saveAsFile("four.txt");
  EXPECT_TRUE(tp.services.messages.isEmpty()) << tp.services.messageTexts().join(u'|').toStdString();
  const QStringList saved = readLines(target);
  ASSERT_EQ(saved.size(), 48);
  EXPECT_EQ(saved[0], "4");
  EXPECT_EQ(saved[1], "HANOI");
  EXPECT_EQ(readLines(resolvePath(overlay, data::kWorkingCopy)).value(1), "HANOI");
  EXPECT_EQ(readFile(tp.path(data::kWorkingCopy)), delivered);
  EXPECT_TRUE(editor().hintLine()->codes().contains(tcvn3::encode(savedHint(target))));
}

}  // namespace
}  // namespace kc::testing
