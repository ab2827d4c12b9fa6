#pragma once
// Finding a keyword's letters in the rows: a letter matches whatever its tone mark and case
// ("Ạ" is "a"), but the letters Vietnamese writes with a breve, circumflex, horn or bar stay
// their own letters ("ă" is not "a", "Đ" is not "D"). Plain functions on Unicode letters and
// on answers held as TCVN3 codes.

#include <QList>
#include <QString>
#include <QStringView>

#include <array>

namespace kc::keyword {

// The letter with its tone mark dropped, in lower case (NFC).
QString toneless(QStringView letter);
bool sameLetter(QStringView a, QStringView b);

// The keyword's letters in order, spaces dropped (Unicode, NFC, one letter each).
QStringList letters(QStringView keyword);

// The cells (1..18) of an answer in TCVN3 codes whose letter matches.
QList<int> positionsOf(const QString& answerCodes, QStringView letter, int cells = 18);

// The keyword the special letters spell, read back from the rows (Unicode capitals): a row
// without a letter under its position adds nothing.
QString fromRows(int used, const std::array<QString, 12>& answers,
                 const std::array<int, 12>& specials);

}  // namespace kc::keyword
