// How the editor looks on the delivered skins: pictures on every toolbar button, a hint line
// that reads on every background, row captions that fit, and where the file dialogs open.

#include "core/data_folder.h"
#include "core/settings.h"
#include "core/text/vn_label.h"
#include "core/text/vn_line_edit.h"
#include "editor/button_art.h"
#include "editor/tests/editor_fixture.h"

#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>

#include <cstdlib>
#include <set>

namespace kc::testing {
namespace {

using button_art::contrast;

QString deliveredThemes() {
  return QString::fromLocal8Bit(std::getenv("KELVORA_PROGRAM_DIR")) + QStringLiteral("/Data/Themes");
}

// The two colours of an area that differ most in brightness: what text and backing look like.
std::pair<QColor, QColor> extremes(const QImage& img) {
  QColor darkest(Qt::white), lightest(Qt::black);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.lightness() < darkest.lightness()) darkest = c;
      if (c.lightness() > lightest.lightness()) lightest = c;
    }
  return {darkest, lightest};
}

class EditorLook : public EditorTest {
 protected:
  // The editor as it loads with one of the delivered skins.
  Maker& editorWithSkin(const QString& skin) {
    const QString target = tp.folder() + QStringLiteral("/Data/Themes/") + skin;
    QDir().mkpath(target);
    const QDir source(deliveredThemes() + QLatin1Char('/') + skin);
    for (const QString& name : source.entryList(QDir::Files)) {
      QFile::remove(target + QLatin1Char('/') + name);
      QFile::copy(source.filePath(name), target + QLatin1Char('/') + name);
    }
    tp.setSetting(settings::kSkin, skin);
    tp.program->unload(windows::kEditor);
    settle();
    return editor();
  }
};

TEST_F(EditorLook, EveryDeliveredSkinDressesEveryButtonAndTheHintLineReads) {
  const QStringList skins = QDir(deliveredThemes()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_GE(skins.size(), 2) << "the delivered Data folder is missing: "
                             << deliveredThemes().toStdString();
  for (const QString& skin : skins) {
    SCOPED_TRACE(skin.toStdString());
    Maker& m = editorWithSkin(skin);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(m.command(8), &enter);  // the longest hint
    const QImage shot = m.grab().toImage();

    // The hint line: text against its backing, as the class sees it.
    const auto [ink, paper] = extremes(shot.copy(m.hintLine()->geometry()));
    EXPECT_GE(contrast(ink, paper), button_art::kReadableContrast)
        << ink.name().toStdString() << " on " << paper.name().toStdString();

    // Every toolbar button shows a picture, and the drawn ones have the face colour of the
    // skin's own buttons and an icon that stands out from it.
    const QImage skinSave(deliveredThemes() + QLatin1Char('/') + skin + QStringLiteral("/save.jpg"));
    const button_art::Look look = button_art::lookOf(skinSave);
    for (int n = 1; n <= 8; ++n) {
      if (n == 2) continue;  // there is no Command2
      SCOPED_TRACE(n);
      QPushButton* b = m.command(n);
      EXPECT_TRUE(b->text().isEmpty());
      EXPECT_FALSE(b->icon().isNull());
    }
    for (int n : {6, 7, 8}) {
      SCOPED_TRACE(n);
      const QImage button = shot.copy(m.command(n)->geometry());
      // Halfway down, beside the icon: plain face.
      const QColor face = button.pixelColor(button.width() - 5, button.height() / 2);
      EXPECT_LT(std::abs(face.lightness() - look.middle.lightness()), 30)
          << face.name().toStdString() << " against the skin's " << look.middle.name().toStdString();
      const auto [dark, light] = extremes(button.copy(button.rect().adjusted(6, 6, -6, -6)));
      EXPECT_GE(contrast(dark, light), 3.0);
    }
  }
}

TEST_F(EditorLook, TheLookIsReadOffTheSkinPicture) {
  struct Case {
    const char* name;
    QColor face, border, ink;
  };
  const Case cases[] = {
      {"light face, dark ink", QColor(206, 156, 103), QColor(87, 49, 13), QColor(60, 30, 10)},
      {"dark face, light ink", QColor(0, 121, 214), QColor(0, 41, 114), QColor(255, 255, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A skin button: border, plain face, an icon block at the left, a caption in the middle.
    QImage img(219, 45, QImage::Format_RGB32);
    img.fill(c.face);
    QPainter p(&img);
    p.setPen(c.border);
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    p.fillRect(QRect(12, 12, 20, 20), c.ink);
    p.fillRect(QRect(80, 15, 60, 15), c.ink);
    p.end();
    const button_art::Look look = button_art::lookOf(img);
    EXPECT_EQ(look.middle, c.face);
    EXPECT_EQ(look.border, c.border);
    EXPECT_EQ(look.ink, c.ink);
  }
  // Too small to read, or a face with nothing on it: still an icon that can be seen.
  EXPECT_EQ(button_art::lookOf(QImage(10, 10, QImage::Format_RGB32)), button_art::plainLook());
  QImage blank(219, 45, QImage::Format_RGB32);
  blank.fill(QColor(30, 30, 30));
  EXPECT_GE(contrast(button_art::lookOf(blank).ink, QColor(30, 30, 30)),
            button_art::kReadableContrast);
}

TEST_F(EditorLook, RowCaptionsFitAndTheSettingsButtonSaysWhatItOpens) {
  Maker& m = editor();
  for (int r = 1; r <= Maker::kRows; ++r) {
    SCOPED_TRACE(r);
    VnLabel* caption = m.rowCaption(r);
    EXPECT_LE(caption->sizeHint().width(), caption->width());
    EXPECT_LE(caption->geometry().right(), m.answerBox(r)->geometry().left());
  }
  EXPECT_FALSE(m.command(7)->toolTip().isEmpty());
  EXPECT_TRUE(m.command(7)->toolTip().contains(QStringLiteral(u"trang chào mừng")));
}

TEST_F(EditorLook, DialogsStartInTheDocumentsFolderThenWhereTheLastFileWas) {
  // The teacher's documents folder, or the home folder of an account that has none yet.
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!QFileInfo(documents).isDir()) documents = QDir::homePath();
  const QString title = QStringLiteral("Phan Mem Tao O Chu - Dalvorin HighSchool");

  tp.services.queueOpen(std::nullopt);
  editor().open();
  ASSERT_EQ(tp.services.openRequests.size(), 1);
  EXPECT_EQ(tp.services.openRequests[0].fileName, documents + QLatin1Char('/') + title);

  // A Save As into another folder: the next dialogs open there, also after leaving the editor.
  const QString elsewhere = tp.folder() + QStringLiteral("/lessons");
  QDir().mkpath(elsewhere);
  tp.services.queueSave(elsewhere + QStringLiteral("/one.txt"));
  editor().saveAs();
  EXPECT_EQ(tp.services.saveRequests.last().fileName, documents + QLatin1Char('/') + title);
  editor().leave();
  settle();
  tp.services.queueOpen(std::nullopt);
  editor().open();
  EXPECT_EQ(tp.services.openRequests.last().fileName, elsewhere + QLatin1Char('/') + title);

  // An Open from a third folder moves it again.
  const PuzzleFixture puzzle;
  const QString opened = tp.writePuzzle(QStringLiteral("two.txt"), puzzle);
  openPuzzle(opened);
  tp.services.queueSave(std::nullopt);
  editor().saveAs();
  EXPECT_EQ(tp.services.saveRequests.last().fileName, tp.puzzleFolder() + QLatin1Char('/') + title);
}

}  // namespace
}  // namespace kc::testing
