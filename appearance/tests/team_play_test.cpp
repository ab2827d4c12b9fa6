// The settings screen's team play tab: what it reads, what it tells of a bad file, the keys it
// takes for buzzers, and the team files it writes on Save.

#include "appearance/team_play_page.h"
#include "core/text/tcvn3.h"
#include "core/text/vn_line_edit.h"
#include "remote/remote_settings.h"
#include "appearance/tests/setup_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QInputMethodEvent>
#include <QTest>

namespace kc::testing {
namespace {

using TeamPlayTab = SetupTest;

TEST_F(TeamPlayTab, ShowsTheFilesAndWhatReadingThemCorrected) {
  writeFile(tp.path(game::kTeamsFile),
            eightBit({"1", "-4", tcvn3::encode(u"Tổ 1"), QString(200, u'y'), "C"}));
  kc::Setup* s = setup();
  TeamPlayPage* p = s->teamPage();
  EXPECT_TRUE(p->onBox()->isChecked());
  EXPECT_EQ(p->rowPointsBox()->value(), 1);
  EXPECT_EQ(p->countBox()->value(), 3);
  EXPECT_EQ(p->nameEdit(1)->text(), QStringLiteral(u"Tổ 1"));
  EXPECT_EQ(p->nameEdit(2)->codes(), QString(game::kMaxNameLength, u'y'));
  EXPECT_TRUE(p->nameEdit(3)->isEnabled());
  EXPECT_FALSE(p->nameEdit(4)->isEnabled()) << "only three groups";
  const QString notes = p->notes()->text();
  EXPECT_TRUE(notes.contains(QStringLiteral("-4"))) << notes.toStdString();
  EXPECT_TRUE(notes.contains(QStringLiteral(u"cắt bớt"))) << notes.toStdString();

  // Without a file: team play off, the four default groups, and the teacher is told.
  writeFile(tp.path(game::kTeamsFile), QByteArray());
  p->load(tp.folder());
  EXPECT_FALSE(p->onBox()->isChecked());
  EXPECT_TRUE(p->notes()->text().contains(QStringLiteral(u"trống")));
}

TEST_F(TeamPlayTab, SaveWritesTheTeamFilesAsTeachersWouldWriteThem) {
  menu()->openSettings();
  kc::Setup* s = setup();
  s->showTab(4);
  EXPECT_FALSE(s->teamPage()->isHidden());
  EXPECT_TRUE(s->page(1)->isHidden());
  TeamPlayPage* p = s->teamPage();
  p->onBox()->setChecked(true);
  p->rowPointsBox()->setValue(15);
  p->keywordPerRowBox()->setValue(5);
  p->keywordBonusBox()->setValue(30);
  p->penaltyBox()->setValue(2);
  p->buzzerBox()->setChecked(true);
  p->countBox()->setValue(3);
  // Typed as a teacher types them: a Vietnamese input method hands over whole letters.
  const auto type = [&](int team, const QString& text) {
    p->nameEdit(team)->selectAll();
    QTest::keyClick(p->nameEdit(team), Qt::Key_Delete);
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QCoreApplication::sendEvent(p->nameEdit(team), &typed);
  };
  type(1, QStringLiteral(u"Tổ Hướng Dương"));
  type(2, QStringLiteral("   "));  // left empty: keeps its number
  type(3, QStringLiteral("Lan"));
  s->save();
  EXPECT_TRUE(tp.services.messages.isEmpty()) << tp.services.messageTexts().join('\n').toStdString();
  EXPECT_EQ(readFile(tp.path(game::kTeamsFile)),
            eightBit({"1", "15", tcvn3::encode(u"Tổ Hướng Dương"), tcvn3::encode(u"Nhóm 2"), "Lan"}));
  EXPECT_EQ(readFile(tp.path(game::kTeamRulesFile)),
            eightBit({"5", "30", "2", "1", "A", "S", "D", "F", "G", "J", "L", "M"}));
  // The next show reads what was saved.
  const game::TeamSettingsRead read = game::readTeamSettings(tp.folder());
  EXPECT_TRUE(read.corrections.isEmpty());
  EXPECT_EQ(read.settings.names.size(), 3);
}

// The phones' switch: off on a fresh program, shown as the file has it, and saved with the rest.
TEST_F(TeamPlayTab, ThePhonesSwitchIsOffUntilTheTeacherTurnsItOn) {
  kc::Setup* s = setup();
  TeamPlayPage* p = s->teamPage();
  EXPECT_FALSE(p->remoteBox()->isChecked());
  EXPECT_EQ(p->remotePortBox()->value(), 8765);
  EXPECT_EQ(p->remoteBox()->text(), QStringLiteral(u"Điều khiển bằng điện thoại"));
  writeFile(tp.path(remote::kRemoteFile), eightBit({"1", "9100"}));
  p->load(tp.folder());
  EXPECT_TRUE(p->remoteBox()->isChecked());
  EXPECT_EQ(p->remotePortBox()->value(), 9100);
  p->remoteBox()->setChecked(false);
  p->remotePortBox()->setValue(9200);
  s->save();
  EXPECT_TRUE(tp.services.messages.isEmpty()) << tp.services.messageTexts().join('\n').toStdString();
  EXPECT_EQ(readFile(tp.path(remote::kRemoteFile)), eightBit({"0", "9200"}));
}

TEST_F(TeamPlayTab, ABuzzerKeyIsNoneOfTheShowsAndNoOtherGroups) {
  kc::Setup* s = setup();
  s->show();
  s->showTab(4);
  TeamPlayPage* p = s->teamPage();
  p->buzzerBox()->setChecked(true);
  BuzzerKeyButton* b = p->keyButton(2);
  struct Case {
    int key;
    int kept;
  };
  const Case cases[] = {
      {Qt::Key_R, Qt::Key_S},   // the right verdict
      {Qt::Key_5, Qt::Key_S},   // a row's number
      {Qt::Key_E, Qt::Key_S},   // the ranking
      {Qt::Key_A, Qt::Key_S},   // group 1's
      {Qt::Key_Q, Qt::Key_Q},
      {Qt::Key_F9, Qt::Key_F9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    b->click();
    QTest::keyClick(b, Qt::Key(c.key));
    if (b->key() != c.kept) QTest::keyClick(b, Qt::Key_Escape);
    EXPECT_EQ(b->key(), c.kept);
    if (c.kept != c.key) {
      EXPECT_FALSE(p->notes()->text().isEmpty());
    }
    if (c.key == c.kept) p->keyButton(2)->setKey(Qt::Key_S);
  }
}

TEST_F(TeamPlayTab, EveryControlFitsTheWindow) {
  kc::Setup* s = setup();
  s->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(s));
  s->showTab(4);
  s->teamPage()->countBox()->setValue(8);
  s->teamPage()->buzzerBox()->setChecked(true);
  QCoreApplication::processEvents();
  for (const QWidget* w : s->teamPage()->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(s)) continue;
    const QRect inWindow(w->mapTo(s, QPoint(0, 0)), w->size());
    EXPECT_TRUE(s->rect().contains(inWindow)) << w->objectName().toStdString();
  }
  // The tabs' captions whole, the team tab beside the others.
  EXPECT_FALSE(s->teamTab()->geometry().intersects(s->tab(3)->geometry()));
  EXPECT_FALSE(s->teamTab()->geometry().intersects(s->saveButton()->geometry()));
}

}  // namespace
}  // namespace kc::testing
