// Flash movies against baselines measured in the same run.
//
//   swf_benchmark          one 550 × 400 frame of a vector movie full of gradients and curves
//                          drawn by our player, against QPainter drawing the same paths with the
//                          same gradients directly; prints the ratio of the time per frame.
//                          Then whole frames of one movie whose only shape is a square or an
//                          outline of 10,000 edges over the same area (a spiky star, a traced
//                          map of 64 colours): the ratios outline / square, first drawn (cold)
//                          and drawn again (warm), target <= 3; and outlines of 100,000 and
//                          500,000 edges, and two of 500,000, drawn once.
//   swf_benchmark --idle[=S] [--rounds=N]
//                          the show idle for 10 s (or S) in the fixed 1027 × 768 window with the
//                          delivered look, full screen with it, in the fixed window with every
//                          decoration a GIF, and with every decoration one of our Flash movies;
//                          each run by show_benchmark --idle in a process of its own, the four
//                          in turns, N rounds (3 unless told): the program's and the X server's
//                          CPU % of one core and the program's peak RSS, medians against the
//                          targets (<= 1 %, <= 1 %, <= 120 MB), and the ratios to the GIF look.
// Run the idle comparison under xvfb-run -s "-screen 0 1920x1080x24" with QT_QPA_PLATFORM=xcb:
// real windows, and the full-screen show at 1920 × 1080.

#include "benchmarks/window_benchmark.h"
#include "core/data_folder.h"
#include "swf/movie.h"
#include "swf/player.h"
#include "tools/swf_decorations.h"
#include "tools/swf_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

namespace {

namespace deco = kc::tools::swf_decorations;
namespace swfw = kc::swfw;

// ---- one frame -------------------------------------------------------------------------------

const QSize kStage(550, 400);

// One blob of the scene: a closed outline of curves and its gradient.
struct Blob {
  deco::Outline outline;
  bool radial;
  QPointF from, to;  // linear: the gradient's ends; radial: centre and a point on its rim
  QColor colours[3];
};

std::vector<Blob> scene() {
  std::mt19937 random(7);
  auto uniform = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random);
  };
  std::vector<Blob> blobs;
  constexpr int kBlobs = 60, kLobes = 6;
  for (int i = 0; i < kBlobs; ++i) {
    const QPointF c(uniform(30, 520), uniform(30, 370));
    const double r = uniform(18, 60);
    auto rim = [&](double a, double k) {
      return c + k * r * QPointF(std::cos(a), std::sin(a));
    };
    const double turn = uniform(0, 2 * std::numbers::pi);
    deco::Outline o(rim(turn, 1));
    for (int k = 1; k <= kLobes; ++k) {
      const double step = 2 * std::numbers::pi / kLobes;
      o.quadTo(rim(turn + (k - 0.5) * step, uniform(1.1, 1.6)), rim(turn + k * step, 1));
    }
    Blob b{o, i % 2 == 0, c - QPointF(r, 0), c + QPointF(r, r / 2), {}};
    if (b.radial) b.to = c + QPointF(r, 0);
    for (QColor& colour : b.colours)
      colour = QColor::fromHsv(int(uniform(0, 359)), 160 + int(uniform(0, 90)), 230,
                               150 + int(uniform(0, 100)));
    blobs.push_back(std::move(b));
  }
  return blobs;
}

QByteArray sceneMovie(const std::vector<Blob>& blobs) {
  swfw::MovieWriter movie(kStage, 24);
  movie.setBackground(Qt::white);
  swfw::Shape shape;
  for (const Blob& b : blobs) {
    const double radius = std::hypot(b.to.x() - b.from.x(), b.to.y() - b.from.y());
    shape.fills.push_back(swfw::FillStyle::gradient(
        b.radial ? swfw::FillStyle::Radial : swfw::FillStyle::Linear,
        b.radial ? deco::radialGradient(b.from, radius) : deco::linearGradient(b.from, b.to),
        {{0, b.colours[0]}, {128, b.colours[1]}, {255, b.colours[2]}}));
  }
  for (size_t i = 0; i < blobs.size(); ++i) deco::addOutline(shape, blobs[i].outline, int(i) + 1);
  movie.defineShape(1, 3, shape);
  swfw::Place p;
  p.depth = 1;
  p.character = 1;
  movie.placeObject2(p);
  movie.showFrame();
  return movie.finish();
}

void BM_QPainterSamePaths(benchmark::State& state) {
  const std::vector<Blob> blobs = scene();
  std::vector<std::pair<QPainterPath, QBrush>> drawn;
  for (const Blob& b : blobs) {
    QGradientStops stops{{0, b.colours[0]}, {128 / 255.0, b.colours[1]}, {1, b.colours[2]}};
    if (b.radial) {
      QRadialGradient g(b.from, std::hypot(b.to.x() - b.from.x(), b.to.y() - b.from.y()));
      g.setStops(stops);
      drawn.push_back({b.outline.path(), QBrush(g)});
    } else {
      QLinearGradient g(b.from, b.to);
      g.setStops(stops);
      drawn.push_back({b.outline.path(), QBrush(g)});
    }
  }
  QImage image(kStage, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& [path, brush] : drawn) p.fillPath(path, brush);
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_SwfPlayerFrame(benchmark::State& state) {
  const kc::swf::LoadResult loaded = kc::swf::loadMovie(sceneMovie(scene()));
  if (!loaded.movie) {
    state.SkipWithError(qPrintable(loaded.error));
    return;
  }
  kc::swf::Player player(loaded.movie);
  QImage image(kStage, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    player.render(p, QRectF(QPointF(), QSizeF(kStage)), false);
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

BENCHMARK(BM_QPainterSamePaths)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SwfPlayerFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);

// ---- heavy outlines --------------------------------------------------------------------------
// One movie, a full-window background at the show's 1027 × 768, whose only shape is either a
// plain square or an outline of many edges covering the same area: the whole frame drawn as the
// animation control draws it (cleared, then every shape). "Cold" starts each frame with a new
// player, so nothing drawn before helps; "warm" draws the same frame again and again, as the
// control does whenever it must draw a whole frame of a movie it has shown before.

const QSize kShow(1027, 768);
const QSize kWideStage(1024, 768);
constexpr int kPx = 20;

enum class Outline { Square, Spiky, Map, TwoStars };

// The star's spikes reach this far from the stage's centre (pixels).
constexpr int kStarInner = 20, kStarOuter = 370;

swfw::Shape outline(Outline kind, int edges) {
  const QPoint centre(kWideStage.width() / 2 * kPx, kWideStage.height() / 2 * kPx);
  switch (kind) {
    case Outline::Square: {
      // The bounds of the outline it stands in for.
      swfw::Shape s;
      s.fills = {swfw::FillStyle::solid(QColor(40, 90, 200))};
      const QRect bounds = edges == 0 ? QRect(QPoint(), kWideStage * kPx)
                                      : QRect(centre - QPoint(kStarOuter, kStarOuter) * kPx,
                                              QSize(2 * kStarOuter, 2 * kStarOuter) * kPx);
      s.rect(bounds, 1);
      return s;
    }
    case Outline::Spiky:
      return swfw::spikyStar(centre, kStarInner * kPx, kStarOuter * kPx, edges,
                             swfw::FillStyle::solid(QColor(40, 90, 200)));
    case Outline::Map: {
      std::vector<swfw::FillStyle> fills;
      for (int i = 0; i < 64; ++i)
        fills.push_back(swfw::FillStyle::solid(QColor::fromHsv(i * 360 / 64, 180, 230)));
      // cols × (rows + 1) + rows × (cols + 1) edges on a square grid: 2 n (n + 1), at most
      // `edges`.
      const int n = std::max(1, int((std::sqrt(1.0 + 2.0 * edges) - 1) / 2));
      // Edges bow by up to a quarter of a cell's height, 6 px at the most.
      const int bow = std::clamp(kWideStage.height() * kPx / n / 4, 1, 6 * kPx);
      return swfw::tracedMap(QRect(QPoint(), kWideStage * kPx), n, n, fills, bow, 11);
    }
    case Outline::TwoStars:
      break;  // two shapes: see outlineMovie()
  }
  return {};
}

QByteArray outlineMovie(Outline kind, int edges) {
  swfw::MovieWriter movie(kWideStage, 24);
  if (kind == Outline::TwoStars) {
    // A shape holds at most 500,000 edges: a million is two of them, one over the other.
    movie.defineShape(1, 3, outline(Outline::Spiky, edges / 2));
    movie.placeObject2(swfw::Place::newAt(1, 1));
    movie.placeObject2(swfw::Place::newAt(2, 1).with(swfw::Matrix{0.8, 0.3, -0.3, 0.8, 1500, 3000}));
  } else {
    movie.defineShape(1, 3, outline(kind, edges));
    movie.placeObject2(swfw::Place::newAt(1, 1));
  }
  movie.showFrame();
  return movie.finish();
}

std::shared_ptr<const kc::swf::Movie> loadOrSkip(benchmark::State& state, const QByteArray& bytes) {
  const kc::swf::LoadResult loaded = kc::swf::loadMovie(bytes);
  if (!loaded.movie || !loaded.error.isEmpty()) {
    state.SkipWithError(qPrintable(QStringLiteral("the movie did not load: ") + loaded.error));
    return nullptr;
  }
  return loaded.movie;
}

// The whole frame, as the animation control draws it when it draws all of it: straight onto
// its picture, which the player clears first.
void drawWholeFrame(const kc::swf::Player& player, QImage& image) {
  player.render(image, image.rect(), false);
}

// state.range(0): the outline, range(1): its edges (0: a square over the whole stage).
void BM_OutlineFrame(benchmark::State& state, bool warm) {
  const auto kind = Outline(state.range(0));
  const auto movie = loadOrSkip(state, outlineMovie(kind, int(state.range(1))));
  if (!movie) return;
  QImage image(kShow, QImage::Format_ARGB32_Premultiplied);
  auto player = std::make_unique<kc::swf::Player>(movie);
  if (warm) drawWholeFrame(*player, image);
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      player = std::make_unique<kc::swf::Player>(movie);
      state.ResumeTiming();
    }
    drawWholeFrame(*player, image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["edges"] = double(state.range(1));
  // What the player holds afterwards: kept pictures, and the rasteriser's buffers of the last
  // outline it swept.
  state.counters["held_MB"] = double(player->cacheBytes()) / 1e6;
}
void BM_OutlineFrameCold(benchmark::State& state) { BM_OutlineFrame(state, false); }
void BM_OutlineFrameWarm(benchmark::State& state) { BM_OutlineFrame(state, true); }

constexpr int kSquare = int(Outline::Square), kSpiky = int(Outline::Spiky), kMap = int(Outline::Map),
              kTwoStars = int(Outline::TwoStars);
// The square over the star's bounds ({kSquare, 1}), the square over the whole stage ({kSquare,
// 0}), then the 10,000-edge outlines they stand beside; then the big ones, drawn once each.
#define KELVORA_OUTLINES(bm)                                                          \
  BENCHMARK(bm)                                                                       \
      ->Args({kSquare, 1})                                                            \
      ->Args({kSpiky, 10'000})                                                        \
      ->Args({kSquare, 0})                                                            \
      ->Args({kMap, 10'000})                                                          \
      ->Unit(benchmark::kMillisecond)                                                 \
      ->Repetitions(3)
KELVORA_OUTLINES(BM_OutlineFrameCold);
KELVORA_OUTLINES(BM_OutlineFrameWarm);
BENCHMARK(BM_OutlineFrameCold)
    ->Name("BM_BigOutlineFrame")
    ->Args({kSpiky, 100'000})
    ->Args({kSpiky, 500'000})
    ->Args({kMap, 500'000})
    ->Args({kTwoStars, 1'000'000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// ---- the idle show ---------------------------------------------------------------------------

// A program folder like the built one, the show in its fixed window, whose three animation
// selections are our Flash movies, or (flash false) the delivered GIFs: the first of each folder
// by name.
bool makeProgram(const QString& folder, bool flash) {
  if (!kc::bench::programWithDisplay(folder, false)) return false;
  const struct {
    QStringView folder, selection;
    deco::Decoration::Folder kind;
  } places[] = {
      {kc::data::kBackgroundFlashFolder, kc::data::kBackgroundFlashSelected,
       deco::Decoration::Background},
      {kc::data::kMouseFlashFolder, kc::data::kMouseFlashSelected, deco::Decoration::MouseMove},
      {kc::data::kCornerFlashFolder, kc::data::kCornerFlashSelected, deco::Decoration::Corner},
  };
  const auto movies = deco::decorations();
  for (const auto& place : places) {
    const QString animations = kc::resolvePath(folder, place.folder);
    QString choice;
    if (flash) {
      for (const auto& d : movies) {
        if (d.folder != place.kind) continue;
        QFile movie(animations + u'/' + d.fileName);
        if (!movie.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            movie.write(d.movie) != d.movie.size())
          return false;
        if (choice.isEmpty()) choice = d.fileName;  // the folder's first, as the Data folder selects
      }
    } else {
      const QStringList gifs =
          QDir(animations).entryList({QStringLiteral("*.gif")}, QDir::Files, QDir::Name);
      if (gifs.isEmpty()) return false;
      choice = gifs.front();
    }
    QFile selection(kc::resolvePath(folder, place.selection));
    if (!selection.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        selection.write(choice.toLatin1() + "\r\n") < 0)
      return false;
  }
  return true;
}

int idleComparison() {
  QTemporaryDir dir;
  const QString fixed = dir.filePath(QStringLiteral("fixed"));
  const QString full = dir.filePath(QStringLiteral("full"));
  const QString gif = dir.filePath(QStringLiteral("gif"));
  const QString swf = dir.filePath(QStringLiteral("swf"));
  if (!dir.isValid() || !kc::bench::programWithDisplay(fixed, false) ||
      !kc::bench::programWithDisplay(full, true) || !makeProgram(gif, false) ||
      !makeProgram(swf, true)) {
    std::fprintf(stderr, "cannot make the program folders\n");
    return 1;
  }
  const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size()
                                                        : QSize();
  const std::vector<kc::bench::IdleCase> cases = {
      {QStringLiteral("fixed window, delivered look"), fixed},
      {QStringLiteral("full screen %1 x %2, delivered look").arg(screen.width()).arg(screen.height()),
       full},
      {QStringLiteral("fixed window, all-GIF look"), gif},
      {QStringLiteral("fixed window, all-SWF look"), swf},
  };
  const auto m = kc::bench::compareIdle(
      QStringLiteral(KELVORA_SHOW_BENCHMARK),
      {QStringLiteral("--idle=%1").arg(kc::bench::idleSeconds())}, cases);
  for (const auto& f : m)
    if (!f.valid()) return 1;
  const auto& g = m[2];
  std::printf("\n  ratio all-SWF / all-GIF look: program CPU %.2f, X server %.2f, peak RSS %.2f\n",
              g.cpuPercent > 0 ? m[3].cpuPercent / g.cpuPercent : 0.0,
              g.xServerPercent > 0 ? m[3].xServerPercent / g.xServerPercent : 0.0,
              g.rssMb > 0 ? m[3].rssMb / g.rssMb : 0.0);
  std::printf("  ratio full screen / fixed window: program CPU %.2f, X server %.2f\n",
              m[0].cpuPercent > 0 ? m[1].cpuPercent / m[0].cpuPercent : 0.0,
              m[0].xServerPercent > 0 ? m[1].xServerPercent / m[0].xServerPercent : 0.0);
  return 0;
}

void printRatios(const kc::bench::RatioReporter& reporter) {
  std::printf("\n");
  kc::bench::printRatio("Flash frame / QPainter same paths", reporter.times("BM_SwfPlayerFrame"),
                        reporter.times("BM_QPainterSamePaths"), "");
  for (const char* warmth : {"Cold", "Warm"}) {
    const std::string bm = std::string("BM_OutlineFrame") + warmth + "/";
    auto times = [&](int kind, int edges) {
      return reporter.times(bm + std::to_string(kind) + "/" + std::to_string(edges));
    };
    const std::string star = std::string("10k-edge star / square, ") + warmth;
    const std::string map = std::string("10k-edge map / square, ") + warmth;
    kc::bench::printRatio(star.c_str(), times(kSpiky, 10'000), times(kSquare, 1), "  (target <= 3)");
    kc::bench::printRatio(map.c_str(), times(kMap, 10'000), times(kSquare, 0), "  (target <= 3)");
  }
}

}  // namespace

int main(int argc, char** argv) {
  return kc::bench::windowBenchmarkMain(argc, argv, idleComparison, printRatios);
}
