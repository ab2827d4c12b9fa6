#include "core/players/players.h"

#include "core/players/flash_player.h"
#include "core/players/media_player.h"
#include "core/players/playback.h"

namespace kc {

bool preparePlayers() { return Playback::initialise(); }

Players::~Players() { delete panelPlayer_.data(); }

MediaPlayer* Players::lendPanelPlayer(QWidget* parent) {
  if (!panelPlayer_) {
    panelPlayer_ = createMediaPlayer(parent, true);
    ++panelPlayersMade_;
    return panelPlayer_;
  }
  // Given back silent already; what else the last panel left (a pause, another volume, a
  // failure told) goes too.
  panelPlayer_->reset();
  panelPlayer_->setParent(parent);
  panelPlayer_->show();
  return panelPlayer_;
}

void Players::giveBackPanelPlayer(MediaPlayer* player) {
  if (!player || player != panelPlayer_) return;
  player->reset();
  // Out of the panel before the panel deletes its children; hidden by the move.
  player->setParent(nullptr);
}

MediaPlayer* QtPlayers::createMediaPlayer(QWidget* parent, bool visible) {
  auto* p = new GstMediaPlayer(parent, visible);
  p->setVisible(visible);
  return p;
}

FlashPlayer* QtPlayers::createFlashPlayer(QWidget* parent) { return new FlashPlayer(parent); }

MediaPlayer* SilentPlayers::createMediaPlayer(QWidget* parent, bool visible) {
  auto* p = new SilentMediaPlayer(parent);
  p->setVisible(visible);
  return p;
}

FlashPlayer* SilentPlayers::createFlashPlayer(QWidget* parent) { return new FlashPlayer(parent); }

}  // namespace kc
