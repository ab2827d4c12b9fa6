// Memory over a whole lesson: the program's real windows, registered as main() does it, play
// game after game of one puzzle the way a teacher runs a 45-minute lesson, and the process's
// resident memory is read after the first game (the warm-up: first pictures, first clip, the
// decorations' first frames, GStreamer's plugins) and at the end of every later game. After the
// warm-up it should stay flat: a window closed must give back what it took.
//
// One game, on a ten-row puzzle with a picture for every question and the keyword, four teams
// and the puzzle's music playing:
//   - from the menu's Open, the show full screen with the delivered look (its decorations
//     running all the time);
//   - every row asked, by its number's click or by keys, with its picture over the board and
//     its clock; the answering team chosen (Shift + digit), then right or wrong; every third
//     verdict taken back with Ctrl+Z and given again;
//   - the media panel opened two or three times a game, each time playing another of the
//     puzzle's clips (MP4, AVI, MKV, MOV, FLV, WMV, WebM, MP3) for a while;
//   - the keyword asked with its picture and solved, the ranking shown and closed;
//   - the show left for the menu.
// A lesson is four games after the warm-up: 44 questions and 44 pictures, 10 clips. The
// warm-up game plays each of the eight clips once (what a format costs the first time it plays,
// its decoders loaded, is not growth).
//
// By default it runs faster than real time: a question stands for 2 s with its clock ticking
// and a clip plays for 3 s, so a lesson takes about three minutes. --minutes=N spreads the
// lesson's questions and clips over N minutes (45 for a lesson's real pace; the warm-up game
// gets the same pace); --lessons=N plays N lessons after the warm-up.
//
//   xvfb-run -a -s "-screen 0 1027x768x24" env QT_QPA_PLATFORM=xcb
//       build/benchmarks/lesson_soak_benchmark [--minutes=N] [--lessons=N]
//
// Prints what was played, the resident memory (VmRSS, and its anonymous part) at every sample,
// the growth after the warm-up in % (target <= 5 %) and the peak (VmHWM). It exits with 1 when
// the lesson could not be played as described (a window that never came, a clip that never
// started, decorations standing still): figures of a lesson that did not happen mean nothing.

#include "core/testing/wait.h"
#include "app/all_windows.h"
#include "benchmarks/window_benchmark.h"
#include "core/data_folder.h"
#include "core/heap.h"
#include "core/players/media_player.h"
#include "core/players/playback.h"
#include "core/players/players.h"
#include "core/players/flash_player.h"
#include "core/players/tests/clip_fixtures.h"
#include "core/program.h"
#include "core/window_names.h"
#include "media/mediaform.h"
#include "shell/menu.h"
#include "show/form1.h"
#include "show/letter_cell.h"
#include "show/picshow.h"
#include "core/text/vn_label.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace kc;

// ---- the lesson's files ---------------------------------------------------------------------

// Ten rows whose sixth cells spell THIENNHIEN (nature), the keyword.
constexpr int kRows = 10;
constexpr int kKeyCell = 6;
constexpr const char* kAnswers[kRows] = {
    "     TRUONGSON", " SONGHONG", "    MIENTAY", "   BIEN",  "     NUIRUNG",
    "   DONGBANG",    "     HALONG", "   THIENTAI", "SUOIDEP", "   RUNGXANH"};

QByteArray puzzleBytes() {
  QByteArray text = QByteArray::number(kRows) + "\r\n";
  for (int r = 0; r < 12; ++r) text += (r < kRows ? QByteArray(kAnswers[r]) : "0") + "\r\n";
  for (int r = 1; r <= 12; ++r)
    text += (r <= kRows ? "Cau hoi so " + QByteArray::number(r) +
                              ": day la mot dia danh noi tieng cua Viet Nam?"
                        : QByteArray("0")) +
            "\r\n";
  text += "Thien nhien Viet Nam\r\n";
  for (int r = 1; r <= 12; ++r) text += (r <= kRows ? QByteArray::number(kKeyCell) : "0") + "\r\n";
  text += "-\r\n-\r\n0\r\n";
  for (int i = 0; i < 6; ++i) text += "line\r\n";
  text += "Tu khoa chi dieu gi?\r\n";
  return text;
}

// A photo as teachers take them: 1600 × 1200, a gradient with a frame, so the JPEG decoder has
// real work and no two pictures are alike.
bool writePhoto(const QString& path, int seed) {
  QImage img(1600, 1200, QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x)
      line[x] = qRgb((x / 7 + seed * 37) & 255, (y / 5 + seed * 91) & 255, ((x ^ y) + seed) & 255);
  }
  QPainter p(&img);
  p.setPen(QPen(Qt::white, 16));
  p.drawRect(img.rect().adjusted(8, 8, -8, -8));
  p.end();
  return img.save(path, "JPG", 90);
}

// The clips beside the puzzle: mediavideo1 … mediavideo8, one format each.
constexpr const char* kClipFormats[Mediaform::kSlots] = {".mp4", ".avi", ".mkv", ".mov",
                                                         ".flv", ".wmv", ".webm", ".mp3"};

struct LessonFiles {
  QString program;  // the program folder (a copy of the built one)
  QString puzzle;
};

// Everything the lesson needs, written into `root`; the reason on failure.
QString writeLesson(const QString& root, LessonFiles& out) {
  out.program = root + QStringLiteral("/program");
  const QString lesson = root + QStringLiteral("/Bài giảng");
  if (!QDir().mkpath(out.program + QStringLiteral("/Data")) || !QDir().mkpath(lesson) ||
      !bench::copyFolder(bench::programFolder() + QStringLiteral("/Data"),
                         out.program + QStringLiteral("/Data")))
    return QStringLiteral("cannot copy the program folder");
  // Team play on: four groups; the rules file left as delivered.
  {
    QFile teams(resolvePath(out.program, u"\\Data\\value\\teams.txt"));
    if (!teams.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        teams.write("1\r\n10\r\nNhom Sen\r\nNhom Mai\r\nNhom Dao\r\nNhom Cuc\r\n") < 0)
      return QStringLiteral("cannot switch team play on");
  }
  out.puzzle = lesson + QStringLiteral("/thien-nhien.txt");
  {
    QFile f(out.puzzle);
    const QByteArray bytes = puzzleBytes();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
      return QStringLiteral("cannot write the puzzle");
  }
  for (int r = 0; r <= kRows; ++r) {
    const QString name = r == 0 ? QStringLiteral("image.jpg") : QStringLiteral("image%1.jpg").arg(r);
    if (!writePhoto(lesson + u'/' + name, r)) return QStringLiteral("cannot write ") + name;
  }
  // Clips of a school's usual size, long enough to play through the longest stay in the panel.
  for (int slot = 1; slot <= Mediaform::kSlots; ++slot) {
    const QString path = lesson + QStringLiteral("/mediavideo%1").arg(slot) +
                         QLatin1String(kClipFormats[slot - 1]);
    const QColor colour = QColor::fromHsv(slot * 40, 200, 220);
    if (QString e = testing::writeClip(path, colour, 8, QSize(640, 480)); !e.isEmpty()) return e;
  }
  if (QString e = testing::writeClip(lesson + QStringLiteral("/music.mp3"), Qt::black, 30);
      !e.isEmpty())
    return e;
  return {};
}

// ---- the teacher's hands ----------------------------------------------------------------------

// Dialogs answered as the teacher would: Open chooses the lesson's puzzle.
class TeacherServices : public bench::QuietServices {
 public:
  QString puzzle;
  std::optional<QString> openFile(const FileDialogRequest&) override { return puzzle; }
  bool askYesNo(const QString&) override { return true; }
};

using kc::testing::pass;
using kc::testing::waitFor;

void click(QWidget* w) {
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
  QCoreApplication::processEvents();
}

// A key where the keyboard's focus is (the picture window when it is in front), else the show.
void press(QWidget* show, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  if (!target || !target->isVisible()) target = show;
  QTest::keyClick(target, Qt::Key(key), modifiers);
  QCoreApplication::processEvents();
}

// ---- what the lesson did, and what it cost ---------------------------------------------------

struct Played {
  int games = 0, questions = 0, pictures = 0, clocks = 0, verdicts = 0, undos = 0;
  int clips = 0, clipPictures = 0, keywords = 0, rankings = 0, musicGames = 0;
  int decorationsMoving = 0;  // games in which the show's decorations went on moving
  std::vector<std::string> faults;

  void fault(int game, const std::string& what) {
    faults.push_back("game " + std::to_string(game) + ": " + what);
    std::fprintf(stderr, "game %d: %s\n", game, what.c_str());
  }
};

struct Memory {
  long rssKb = -1, anonKb = -1;
  // malloc's own account: what the program's objects hold, and what malloc keeps freed but not
  // given back to the system (which tells a leak from a heap that only stays large).
  double heapUsedMb = 0, heapFreeMb = 0;
};

Memory memoryNow() {
  Memory m;
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) m.rssKb = std::stol(line.substr(6));
    if (line.rfind("RssAnon:", 0) == 0) m.anonKb = std::stol(line.substr(8));
  }
  const struct mallinfo2 heap = mallinfo2();
  m.heapUsedMb = double(heap.uordblks + heap.hblkhd) / (1 << 20);
  m.heapFreeMb = double(heap.fordblks) / (1 << 20);
  return m;
}

struct Pace {
  int questionMs = 2000;  // a question up, its clock ticking, before the verdict
  int clipMs = 3000;      // a clip playing in the media panel
};

// Slots played in game g (1-based). The warm-up plays every slot once, so that each format's
// decoders are loaded for the first time there; then ten a lesson of four games, every slot in
// turn.
std::vector<int> clipsOfGame(int game) {
  static int next = 0;
  std::vector<int> chosen;
  const int count = game == 1 ? Mediaform::kSlots : game % 2 == 0 ? 3 : 2;
  for (int i = 0; i < count; ++i) chosen.push_back(next++ % Mediaform::kSlots + 1);
  return chosen;
}

// Frames the show's decorations stand at (one number per control, -1 for an empty one).
std::array<int, 3> decorationFrames(Form1* show) {
  std::array<int, 3> frames{};
  FlashPlayer* players[] = {show->flhback(), show->mmFlash(), show->flashCorner()};
  for (int i = 0; i < 3; ++i)
    frames[std::size_t(i)] =
        players[i] && !players[i]->isEmpty() ? players[i]->currentFrame() : -1;
  return frames;
}

class Lesson {
 public:
  Lesson(const LessonFiles& files, Pace pace, Played& played)
      : files_(files), pace_(pace), played_(played) {
    services_.puzzle = files.puzzle;
    program_ = std::make_unique<Program>(files.program, services_, players_);
    registerAllWindows(*program_);
    menu_ = qobject_cast<Menu*>(program_->show(windows::kMenu));
  }
  ~Lesson() {
    if (!program_->hasEnded()) program_->end();
    program_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  bool started() {
    return menu_ && waitFor([&] { return menu_->isVisible() && !menu_->isFadingIn(); }, 15000);
  }

  // One game from the menu's Open to the menu again; false if the show never opened.
  bool playGame(int game) {
    click(menu_->button(1));
    auto* show = program_->loaded<Form1>(windows::kShow);
    if (!show || !waitFor([&] { return show->isVisible() && !menu_->isVisible(); }, 10000)) {
      played_.fault(game, "the show never opened");
      return false;
    }
    ++played_.games;
    pass(500);  // the decorations open right after the board's first paint
    const std::array<int, 3> framesAtStart = decorationFrames(show);
    if (auto* music = dynamic_cast<GstMediaPlayer*>(show->wm1());
        music && !music->url().isEmpty() &&
        waitFor([&] { return music->engine() && music->engine()->hasStarted(); }, 10000))
      ++played_.musicGames;

    const std::vector<int> clips = clipsOfGame(game);
    std::size_t clipsPlayed = 0;
    for (int row = 1; row <= kRows; ++row) {
      askRow(game, show, row);
      // A clip after rows 3, 6 and 9 (as many as the game plays).
      if (row % 3 == 0 && clipsPlayed < clips.size()) playClip(game, show, clips[clipsPlayed++]);
    }
    while (clipsPlayed < clips.size()) playClip(game, show, clips[clipsPlayed++]);
    askKeyword(game, show);

    const std::array<int, 3> framesAtEnd = decorationFrames(show);
    bool moving = false;
    for (std::size_t i = 0; i < framesAtEnd.size(); ++i)
      moving = moving || (framesAtEnd[i] >= 0 && framesAtEnd[i] != framesAtStart[i]);
    if (moving)
      ++played_.decorationsMoving;
    else
      played_.fault(game, "no decoration of the show moved");

    click(show->exitButton());
    if (!waitFor([&] { return menu_->isVisible(); }, 10000)) {
      played_.fault(game, "the show's exit never brought the menu back");
      return false;
    }
    return true;
  }

 private:
  void askRow(int game, Form1* show, int row) {
    // Half the rows by the mouse, half by the remote's keys.
    if (row % 2 == 1) {
      click(show->rowLabel(row));
    } else {
      press(show, Qt::Key_0 + row % 10);
      press(show, Qt::Key_Return);
    }
    if (!waitFor([&] { return show->questionUp() && show->currentRow() == row; }, 5000)) {
      played_.fault(game, "row " + std::to_string(row) + "'s question never came");
      return;
    }
    ++played_.questions;
    waitForPicture(game, "row " + std::to_string(row));
    if (waitFor([&] { return show->timer(4)->isActive(); }, 5000))
      ++played_.clocks;
    else
      played_.fault(game, "row " + std::to_string(row) + "'s clock never started");
    pass(pace_.questionMs);
    // The answering team, then the verdict; every third one taken back and given again.
    // Shift with the digit keys as a keyboard gives them: !, @, #, $ for groups 1 to 4.
    constexpr int kTeamKeys[] = {Qt::Key_Exclam, Qt::Key_At, Qt::Key_NumberSign, Qt::Key_Dollar};
    press(show, kTeamKeys[row % 4], Qt::ShiftModifier);
    const bool right = row % 4 != 2;
    const kc::game::Row before = show->game().row(row);
    give(game, show, row, right);
    if (row % 3 == 0) {
      press(show, Qt::Key_Z, Qt::ControlModifier);
      const auto takenBack = [&] {
        const kc::game::Row& now = show->game().row(row);
        return now.masked == before.masked && now.darkLetters == before.darkLetters &&
               now.wonBy == before.wonBy;
      };
      if (waitFor(takenBack, 3000))
        ++played_.undos;
      else
        played_.fault(game, "row " + std::to_string(row) + "'s verdict was not taken back");
      give(game, show, row, true);
    }
  }

  void give(int game, Form1* show, int row, bool right) {
    const int before = int(show->log().size());
    press(show, right ? Qt::Key_R : Qt::Key_W);
    if (waitFor([&] { return int(show->log().size()) > before; }, 3000))
      ++played_.verdicts;
    else
      played_.fault(game, "row " + std::to_string(row) + " got no verdict");
  }

  void askKeyword(int game, Form1* show) {
    press(show, Qt::Key_K);
    if (!waitFor([&] { return show->keywordAsked(); }, 5000)) {
      played_.fault(game, "the keyword's question never came");
      return;
    }
    ++played_.keywords;
    waitForPicture(game, "the keyword");
    pass(pace_.questionMs);
    press(show, Qt::Key_Exclam, Qt::ShiftModifier);
    press(show, Qt::Key_R);
    if (waitFor([&] { return show->rankingShown(); }, 5000)) {
      ++played_.rankings;
      pass(1000);
      // Any key closes it; Esc does nothing else on the board.
      press(show, Qt::Key_Escape);
    } else {
      played_.fault(game, "the solved keyword brought no ranking");
    }
  }

  void waitForPicture(int game, const std::string& question) {
    if (waitFor(
            [&] {
              Window* pic = program_->loaded(windows::kPicture);
              return pic && pic->isVisible();
            },
            5000))
      ++played_.pictures;
    else
      played_.fault(game, question + "'s picture never showed");
  }

  void playClip(int game, Form1* show, int slot) {
    click(show->command6());
    auto* panel = program_->loaded<Mediaform>(windows::kMediaPanel);
    if (!panel || !waitFor([&] { return panel->isVisible(); }, 10000)) {
      played_.fault(game, "the media panel never opened");
      return;
    }
    click(panel->slotButton(slot));
    auto* player = dynamic_cast<GstMediaPlayer*>(panel->player());
    const auto started = [&] { return player && player->engine() && player->engine()->hasStarted(); };
    const bool playing = waitFor(started, 15000);
    if (!playing)
      played_.fault(game, "clip " + std::to_string(slot) + " (" + kClipFormats[slot - 1] +
                              ") never started");
    pass(pace_.clipMs);
    if (playing) {
      ++played_.clips;
      // Known once the clip has settled: its pictures reached the panel's player.
      if (player->engine()->pictureCount() > 0)
        ++played_.clipPictures;
      else if (std::string(kClipFormats[slot - 1]) != ".mp3")
        played_.fault(game, std::string("clip ") + kClipFormats[slot - 1] + " showed no picture");
    }
    click(panel->exitButton());
    if (!waitFor([&] { return show->isVisible(); }, 10000))
      played_.fault(game, "the media panel's exit never brought the show back");
  }

  const LessonFiles& files_;
  Pace pace_;
  Played& played_;
  TeacherServices services_;
  QtPlayers players_;
  std::unique_ptr<Program> program_;
  Menu* menu_ = nullptr;
};

// What was left after a game: the event loop runs a while, so windows closed are deleted and
// the players' threads have wound down, then the memory is read.
Memory settleAndRead() {
  pass(2000);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  pass(1000);
  return memoryNow();
}

int optionValue(int argc, char** argv, const std::string& name, int fallback) {
  const std::string flag = "--" + name + "=";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind(flag, 0) == 0) return std::max(1, std::atoi(arg.c_str() + flag.size()));
  }
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // What main() does before it starts the program.
  heap::keepFlat();
  preparePlayers();
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  constexpr int kGamesPerLesson = 4;
  const int lessons = optionValue(argc, argv, "lessons", 1);
  const int minutes = optionValue(argc, argv, "minutes", 0);
  const int games = 1 + lessons * kGamesPerLesson;
  Pace pace;
  if (minutes > 0) {
    // The lesson's stops (questions and clips) share its minutes evenly.
    int stops = 0;
    for (int g = 2; g <= 1 + kGamesPerLesson; ++g) stops += kRows + 1 + (g % 2 == 0 ? 3 : 2);
    pace.questionMs = pace.clipMs = minutes * 60 * 1000 / stops;
  }

  QTemporaryDir dir;
  LessonFiles files;
  std::printf("writing the lesson's puzzle, pictures and clips...\n");
  std::fflush(stdout);
  if (const QString e = writeLesson(dir.path(), files); !e.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(e));
    return 1;
  }
  const QSize screen = QGuiApplication::primaryScreen()->size();
  std::printf("lesson soak on %s, screen %d x %d: %d games (a warm-up, then %d lesson%s of %d), "
              "%s: a question stands %.1f s, a clip plays %.1f s\n",
              qPrintable(QGuiApplication::platformName()), screen.width(), screen.height(), games,
              lessons, lessons == 1 ? "" : "s", kGamesPerLesson,
              minutes > 0 ? "in real time" : "faster than real time", pace.questionMs / 1000.0,
              pace.clipMs / 1000.0);
  std::fflush(stdout);

  Played played;
  std::vector<Memory> samples;
  QElapsedTimer wall;
  wall.start();
  {
    Lesson lesson(files, pace, played);
    if (!lesson.started()) {
      std::fprintf(stderr, "the menu never came\n");
      return 1;
    }
    for (int g = 1; g <= games; ++g) {
      if (!lesson.playGame(g)) break;
      samples.push_back(settleAndRead());
      const Memory& m = samples.back();
      const Memory& base = samples.front();
      std::printf("  %s %2d at %5.0f s: RSS %6.1f MB (anonymous %6.1f MB; heap in use %5.1f MB, "
                  "freed but kept %5.1f MB)",
                  g == 1 ? "warm-up" : "game   ", g, wall.elapsed() / 1000.0, m.rssKb / 1024.0,
                  m.anonKb / 1024.0, m.heapUsedMb, m.heapFreeMb);
      if (g > 1)
        std::printf("  %+6.2f %% of the warm-up's", 100.0 * (m.rssKb - base.rssKb) / base.rssKb);
      std::printf("\n");
      std::fflush(stdout);
    }
  }

  std::printf("\nplayed: %d games, %d questions with %d pictures and %d clocks, %d verdicts "
              "(%d taken back), %d keywords solved with %d rankings, %d clips started (%d with "
              "pictures), music in %d games, decorations moving in %d games\n",
              played.games, played.questions, played.pictures, played.clocks, played.verdicts,
              played.undos, played.keywords, played.rankings, played.clips, played.clipPictures,
              played.musicGames, played.decorationsMoving);
  if (samples.size() >= 2) {
    const long base = samples.front().rssKb;
    long highest = base;
    for (std::size_t i = 1; i < samples.size(); ++i) highest = std::max(highest, samples[i].rssKb);
    std::printf("growth after the warm-up: last game %+.2f %%, highest %+.2f %% (target <= 5 %%); "
                "anonymous memory %+.2f %%\n",
                100.0 * (samples.back().rssKb - base) / base, 100.0 * (highest - base) / base,
                100.0 * (samples.back().anonKb - samples.front().anonKb) / samples.front().anonKb);
  }
  std::printf("peak RSS (VmHWM) %.1f MB, in %.0f s\n", bench::peakRssKb() / 1024.0,
              wall.elapsed() / 1000.0);
  if (!played.faults.empty() || int(samples.size()) != games) {
    std::printf("INCOMPLETE: the lesson was not played as described (%zu faults, above); "
                "these figures do not count\n",
                played.faults.size());
    return 1;
  }
  return 0;
}
