// Skins chosen in the settings screen: the hidden menu repainted at once, the saved skin on
// the next show, and a skin with a missing file.

#include "appearance/tests/setup_fixture.h"
#include "core/picture_box.h"
#include "core/text/vn_label.h"
#include "show/form1.h"
#include "show/letter_cell.h"

#include <QFile>
#include <QLabel>

namespace kc::testing {
namespace {

using Skins = SetupTest;

// The menu's pictures in the order the settings screen's routine applies them, then colours.
struct MenuLook {
  std::array<QRgb, 5> buttons;
  QRgb background;
  std::int32_t titleColour;
};

MenuLook lookOf(Menu* m) {
  MenuLook look{};
  for (int i = 0; i < 5; ++i) look.buttons[i] = middle(m->button(i + 1)->picture());
  look.background = middle(m->background()->pixmap());
  look.titleColour = m->titleLabel()->textColour();
  return look;
}

TEST_F(Skins, FireworkSavedReachesTheMenuAtOnceAndTheNextShow) {
  menu()->openSettings();
  kc::Setup* s = setup();
  ASSERT_TRUE(s->selectEntry(kc::Setup::kSkinList, "Firework"));
  // The hidden menu already wears the skin, before any Save.
  const MenuLook look = lookOf(menu());
  for (QRgb b : look.buttons) EXPECT_TRUE(near(b, kFireworkPictures));
  EXPECT_TRUE(near(look.background, kFireworkPictures));
  EXPECT_EQ(look.titleColour, 16711680);
  EXPECT_EQ(menu()->productLabel()->textColour(), 16711680);

  // A colour chosen after the skin survives the Save.
  tp.services.queueColour(12345);
  s->pickColour(kc::Setup::ColourTarget::CellBack);
  s->save();
  EXPECT_TRUE(menu()->isVisible());
  EXPECT_EQ(tp.setting(settings::kSkin), "Firework");
  EXPECT_EQ(tp.setting(settings::kCellBack), "12345");
  EXPECT_EQ(tp.setting(settings::kCellText), "16711680");

  PuzzleFixture p;
  p.rows = 3;
  p.answers = {"HANOI", "HUE", "VINH"};
  p.questions = {"a", "b", "c"};
  p.specials = {1, 1, 1};
  tp.services.queueOpen(tp.writePuzzle(QStringLiteral("p.txt"), p));
  menu()->openPuzzle();
  auto* show = program().loaded<Form1>(windows::kShow);
  ASSERT_NE(show, nullptr);
  EXPECT_EQ(show->skinName(), "Firework");
  EXPECT_TRUE(near(middle(show->rightButton(1)->picture()), kFireworkPictures));
  EXPECT_TRUE(near(middle(show->exitButton()->picture()), kFireworkPictures));
  EXPECT_EQ(show->cell(1, 2)->backColour(), 12345);
}

TEST_F(Skins, MissingSkinFileIsNamedOnceAndTheRestStaysAsItWas) {
  struct Case {
    const char* missing;
    int buttonsRepainted;   // of Command1..Command5, in their order
    bool coloursApplied;    // the samples (before any menu file)
    bool titleRepainted;
  };
  const Case cases[] = {{"value.txt", 0, false, false},
                        {"open.jpg", 0, true, false},
                        {"out.jpg", 4, true, false},
                        {"menu.jpg", 5, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    writeSkin(QStringLiteral("Firework"), {"65280", "16711680", "0", "8421504", "65535"},
              kFireworkPictures);
    const QString file =
        tp.folder() + QStringLiteral("/Data/Themes/Firework/") + QString::fromLatin1(c.missing);
    ASSERT_TRUE(QFile::remove(file));
    kc::Setup* s = setup();
    s->selectEntry(kc::Setup::kSkinList, "Brown");
    const MenuLook before = lookOf(menu());
    tp.services.messages.clear();

    s->selectEntry(kc::Setup::kSkinList, "Firework");
    ASSERT_EQ(tp.services.messages.size(), 1);
    EXPECT_TRUE(tp.services.messages[0].text.contains(file))
        << tp.services.messages[0].text.toStdString();
    const MenuLook after = lookOf(menu());
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(near(after.buttons[i], kFireworkPictures), i < c.buttonsRepainted) << i;
    EXPECT_EQ(after.titleColour == 16711680, c.titleRepainted);
    EXPECT_EQ(after.background, before.background);
    EXPECT_EQ(s->text1()->backColour() == 65280, c.coloursApplied);
    program().unload(windows::kSetup);
    settle();
  }
}

}  // namespace
}  // namespace kc::testing
