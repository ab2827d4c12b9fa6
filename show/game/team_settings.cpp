#include "show/game/team_settings.h"

#include "core/data_folder.h"
#include "core/line_store.h"
#include "core/numbers.h"
#include "core/text/tcvn3.h"
#include "show/presenter_keys.h"

#include <QKeySequence>

#include <algorithm>
#include <cmath>

namespace kc::game {

namespace {

constexpr int kRulesKeywordPerRow = 1, kRulesKeywordBonus = 2, kRulesWrongPenalty = 3,
              kRulesBuzzer = 4, kRulesFirstKey = 5;
constexpr int kTeamsSwitch = 1, kTeamsRowPoints = 2, kTeamsFirstName = 3;

// Lines of a small Data file; an empty list with `missing` set when it cannot be read.
QStringList readLines(const QString& path, bool& missing) {
  QStringList lines;
  missing = false;
  try {
    const int n = LineCount(path);
    for (int i = 1; i <= n; ++i) lines << GetLine(path, i);
  } catch (const LineStoreError&) {
    missing = true;
    lines.clear();
  }
  return lines;
}

QString lineOf(const QStringList& lines, int n) { return n <= lines.size() ? lines[n - 1] : QString(); }

// A number of points in lo..hi: a text that is no number gives the default, one outside the
// range the nearest end, a fraction the nearest whole number.
int readPoints(const QString& text, int fallback, int lo, int hi, const QString& what,
               QStringList& notes) {
  const auto value = parseReal(text);
  if (!value || !std::isfinite(*value)) {
    notes << QStringLiteral(u"%1 “%2” không phải là số: dùng %3.")
                 .arg(what, text.trimmed().left(20))
                 .arg(fallback);
    return fallback;
  }
  const double rounded = std::nearbyint(*value);
  const int kept = int(std::clamp(rounded, double(lo), double(hi)));
  if (rounded != *value || kept != rounded)
    notes << QStringLiteral(u"%1 %2 không dùng được (từ %3 đến %4): dùng %5.")
                 .arg(what, text.trimmed().left(20))
                 .arg(lo)
                 .arg(hi)
                 .arg(kept);
  return kept;
}

// "1" or "0", anything else the default with a note.
bool readSwitch(const QString& text, bool fallback, const QString& what, QStringList& notes) {
  const QString t = text.trimmed();
  if (t == u"1") return true;
  if (t == u"0") return false;
  notes << QStringLiteral(u"%1 “%2” không phải 1 (bật) hay 0 (tắt): %3.")
               .arg(what, t.left(20), fallback ? QStringLiteral(u"bật") : QStringLiteral(u"tắt"));
  return fallback;
}

QByteArray fileBytes(const QStringList& lines) {
  bool eightBit = true;
  for (const QString& l : lines)
    for (QChar c : l) eightBit = eightBit && c.unicode() <= 0xFF;
  QByteArray out;
  if (eightBit) {
    for (const QString& l : lines) {
      for (QChar c : l) out.append(char(c.unicode()));
      out.append("\r\n");
    }
    return out;
  }
  // A name typed with characters TCVN3 does not have: the file becomes UTF-16, as files the
  // program rewrites do, and the line store reads it either way.
  out.append("\xFF\xFE", 2);
  for (const QString& l : lines) {
    const QString line = l + QStringLiteral("\r\n");
    for (QChar c : line) {
      out.append(char(c.unicode() & 0xFF));
      out.append(char(c.unicode() >> 8));
    }
  }
  return out;
}

}  // namespace

const std::array<int, kMaxTeams>& defaultBuzzerKeys() {
  static const std::array<int, kMaxTeams> keys = {Qt::Key_A, Qt::Key_S, Qt::Key_D, Qt::Key_F,
                                                  Qt::Key_G, Qt::Key_J, Qt::Key_L, Qt::Key_M};
  return keys;
}

TeamSettings::TeamSettings() : buzzerKeys(defaultBuzzerKeys()) {}

QString defaultTeamName(int team) {
  return tcvn3::encode(QStringLiteral(u"Nhóm %1").arg(team));
}

bool isBuzzerKey(int key) {
  const bool letter = key >= Qt::Key_A && key <= Qt::Key_Z;
  const bool function = key >= Qt::Key_F2 && key <= Qt::Key_F12;
  if (!letter && !function) return false;
  // E opens the ranking in team play.
  if (key == Qt::Key_E) return false;
  return presenter::actionFor(key, Qt::NoModifier).command == presenter::Command::None;
}

QString keyName(int key) {
  return key ? QKeySequence(key).toString(QKeySequence::PortableText) : QString();
}

int keyFromName(const QString& name) {
  const QKeySequence seq = QKeySequence::fromString(name.trimmed(), QKeySequence::PortableText);
  if (seq.count() != 1) return 0;
  return seq[0].key();
}

QString cleanTeamName(const QString& codes) {
  QString out;
  for (QChar c : codes)
    if (c.unicode() >= 0x20 && c.unicode() != 0x7F) out += c;
  out = out.trimmed();
  if (out.size() > kMaxNameLength) out = out.left(kMaxNameLength).trimmed();
  return out;
}

TeamSettingsRead readTeamSettings(const QString& programFolder) {
  TeamSettingsRead read;
  TeamSettings& s = read.settings;
  QStringList& notes = read.corrections;

  bool missing = false;
  const QStringList teams = readLines(DataFolder::of(programFolder).path(kTeamsFile), missing);
  if (missing) {
    notes << QStringLiteral(u"Không có tệp teams.txt (hoặc không đọc được): chơi theo nhóm tắt.");
  } else if (teams.isEmpty() || std::all_of(teams.begin(), teams.end(),
                                            [](const QString& l) { return l.trimmed().isEmpty(); })) {
    notes << QStringLiteral(u"Tệp teams.txt trống: chơi theo nhóm tắt.");
  } else {
    s.on = readSwitch(lineOf(teams, kTeamsSwitch), false,
                      QStringLiteral(u"Dòng 1 của teams.txt"), notes);
    s.rowPoints = readPoints(lineOf(teams, kTeamsRowPoints), TeamSettings{}.rowPoints, 1,
                             kMaxPoints, QStringLiteral(u"Điểm mỗi hàng đúng"), notes);
    // Blank lines after the last name are only the end of the file.
    int last = int(teams.size());
    while (last >= kTeamsFirstName && teams[last - 1].trimmed().isEmpty()) --last;
    for (int n = kTeamsFirstName; n <= last; ++n) {
      const QString raw = teams[n - 1];
      const QString name = cleanTeamName(raw);
      const int number = n - kTeamsFirstName + 1;
      if (name.isEmpty()) {
        notes << QStringLiteral(u"Dòng %1 của teams.txt không có tên nhóm: bỏ qua.").arg(n);
        continue;
      }
      if (s.names.size() == kMaxTeams) {
        notes << QStringLiteral(u"teams.txt có hơn %1 tên nhóm: chỉ dùng %1 nhóm đầu.")
                     .arg(kMaxTeams);
        break;
      }
      QString stripped;
      for (QChar c : raw)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F) stripped += c;
      if (stripped.size() != raw.size())
        notes << QStringLiteral(u"Tên nhóm %1 có ký tự điều khiển: đã bỏ các ký tự đó.").arg(number);
      if (stripped.trimmed().size() > kMaxNameLength)
        notes << QStringLiteral(u"Tên nhóm %1 dài hơn %2 ký tự: đã cắt bớt.")
                     .arg(number)
                     .arg(kMaxNameLength);
      s.names << name;
    }
    if (s.on && s.names.size() < kMinTeams) {
      notes << QStringLiteral(u"Chỉ có %1 tên nhóm, cần ít nhất %2: chơi theo nhóm tắt.")
                   .arg(s.names.size())
                   .arg(kMinTeams);
      s.on = false;
    }
  }

  // The rules file is younger than some Data folders: without it the defaults are meant.
  const QStringList rules = readLines(DataFolder::of(programFolder).path(kTeamRulesFile), missing);
  if (missing) return read;
  const TeamSettings defaults;
  s.keywordPerRow = readPoints(lineOf(rules, kRulesKeywordPerRow), defaults.keywordPerRow, 0,
                               kMaxPoints, QStringLiteral(u"Điểm từ khóa cho mỗi hàng còn ẩn"), notes);
  s.keywordBonus = readPoints(lineOf(rules, kRulesKeywordBonus), defaults.keywordBonus, 0,
                              kMaxPoints, QStringLiteral(u"Điểm từ khóa cộng thêm"), notes);
  s.wrongPenalty = readPoints(lineOf(rules, kRulesWrongPenalty), defaults.wrongPenalty, 0,
                              kMaxPoints, QStringLiteral(u"Điểm trừ khi trả lời sai"), notes);
  s.buzzer = readSwitch(lineOf(rules, kRulesBuzzer), defaults.buzzer,
                        QStringLiteral(u"Chế độ bấm chuông"), notes);
  for (int t = 0; t < kMaxTeams; ++t) {
    const QString name = lineOf(rules, kRulesFirstKey + t);
    int key = keyFromName(name);
    const auto taken = [&](int k) {
      return std::find(s.buzzerKeys.begin(), s.buzzerKeys.begin() + t, k) !=
             s.buzzerKeys.begin() + t;
    };
    if (isBuzzerKey(key) && !taken(key)) {
      s.buzzerKeys[t] = key;
      continue;
    }
    // The team's own default, or the first default nobody before it has.
    key = defaults.buzzerKeys[t];
    for (int d = 0; taken(key) && d < kMaxTeams; ++d) key = defaults.buzzerKeys[d];
    s.buzzerKeys[t] = key;
    notes << QStringLiteral(u"Phím bấm chuông của nhóm %1 (“%2”) không dùng được: dùng phím %3.")
                 .arg(t + 1)
                 .arg(name.trimmed().left(20), keyName(key));
  }
  return read;
}

WriteOutcome writeTeamSettings(const QString& programFolder, const TeamSettings& s) {
  QStringList teams{s.on ? QStringLiteral("1") : QStringLiteral("0"), QString::number(s.rowPoints)};
  for (const QString& name : s.names) teams << cleanTeamName(name);
  QStringList rules{QString::number(s.keywordPerRow), QString::number(s.keywordBonus),
                    QString::number(s.wrongPenalty), s.buzzer ? QStringLiteral("1") : QStringLiteral("0")};
  for (int key : s.buzzerKeys) rules << keyName(key);
  // Through the Data folder, so a program folder the teacher cannot write keeps the team
  // settings in the user's overlay.
  const DataFolder data = DataFolder::of(programFolder);
  const WriteOutcome first = data.writeFile(kTeamsFile, fileBytes(teams));
  if (!first) return first;
  return data.writeFile(kTeamRulesFile, fileBytes(rules));
}

}  // namespace kc::game
