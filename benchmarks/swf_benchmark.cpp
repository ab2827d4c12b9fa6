// Flash movies against baselines measured in the same run.
//
//   swf_benchmark          one 550 × 400 frame of a vector movie full of gradients and curves
//                          drawn by our player, against QPainter drawing the same paths with the
//                          same gradients directly; prints the ratio of the time per frame.
//   swf_benchmark --idle   the show idle for 10 s at 1027 × 768 with the delivered GIF look, then
//                          with three of our Flash decorations (background, mouse-move layer,
//                          corner), each measured by show_benchmark --idle in a process of its
//                          own: CPU % of one core and peak RSS of both, and their ratios
//                          (targets <= 3 % and <= 150 MB, as for the GIF look).
// Run the idle comparison under xvfb-run with QT_QPA_PLATFORM=xcb for real windows.

#include "benchmarks/window_benchmark.h"
#include "core/data_folder.h"
#include "swf/movie.h"
#include "swf/player.h"
#include "tools/swf_decorations.h"
#include "tools/swf_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRadialGradient>
#include <QRegularExpression>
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

// ---- the idle show ---------------------------------------------------------------------------

bool copyFolder(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString target = to + source.mid(from.size());
    if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(source, target))
      return false;
  }
  return true;
}

// A program folder like the built one whose three animation selections are our Flash movies, or
// (flash false) the delivered GIFs: the first of each folder by name.
bool makeProgram(const QString& folder, bool flash) {
  const QString built = kc::bench::programFolder();
  if (!QDir().mkpath(folder + QStringLiteral("/Data")) ||
      !copyFolder(built + QStringLiteral("/Data"), folder + QStringLiteral("/Data")))
    return false;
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
        choice = d.fileName;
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

struct Idle {
  double cpuPercent = -1, rssMb = -1;
};

// show_benchmark --idle on the given program folder, in a process of its own so that its peak
// RSS is its own.
Idle measureIdle(const QString& program) {
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("KELVORA_PROGRAM_DIR"), program);
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  run.start(QStringLiteral(KELVORA_SHOW_BENCHMARK), {QStringLiteral("--idle")});
  if (!run.waitForFinished(120000)) return {};
  const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
  std::printf("  %s", qPrintable(out));
  static const QRegularExpression figures(QStringLiteral("CPU ([0-9.]+) %.*RSS ([0-9.]+) MB"));
  const auto m = figures.match(out);
  if (!m.hasMatch()) return {};
  return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}

int idleComparison() {
  QTemporaryDir dir;
  const QString gifProgram = dir.filePath(QStringLiteral("gif"));
  const QString swfProgram = dir.filePath(QStringLiteral("swf"));
  if (!dir.isValid() || !makeProgram(gifProgram, false) || !makeProgram(swfProgram, true)) {
    std::fprintf(stderr, "cannot make the program folders\n");
    return 1;
  }
  std::printf("GIF look (delivered):\n");
  const Idle gif = measureIdle(gifProgram);
  std::printf("Flash decorations:\n");
  const Idle swf = measureIdle(swfProgram);
  if (gif.cpuPercent < 0 || swf.cpuPercent < 0) {
    std::fprintf(stderr, "an idle run failed\n");
    return 1;
  }
  std::printf("\n  Flash idle: CPU %.2f %% of one core (target <= 3 %%), peak RSS %.1f MB "
              "(target <= 150 MB)\n",
              swf.cpuPercent, swf.rssMb);
  std::printf("  ratio Flash / GIF look: CPU %.2f, peak RSS %.2f\n",
              gif.cpuPercent > 0 ? swf.cpuPercent / gif.cpuPercent : 0.0,
              gif.rssMb > 0 ? swf.rssMb / gif.rssMb : 0.0);
  return 0;
}

void printRatios(const kc::bench::RatioReporter& reporter) {
  std::printf("\n");
  kc::bench::printRatio("Flash frame / QPainter same paths", reporter.times("BM_SwfPlayerFrame"),
                        reporter.times("BM_QPainterSamePaths"), "");
}

}  // namespace

int main(int argc, char** argv) {
  return kc::bench::windowBenchmarkMain(argc, argv, idleComparison, printRatios);
}
