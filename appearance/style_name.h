#pragma once
// The name a teacher types for a style becomes part of a file path ("\Data\Styles\" + name +
// ".txt"). Only names that stay a plain file name in that folder, on this system and on
// Windows, are accepted, so no name can write outside the folder or over another file.

#include <QString>
#include <QStringView>

#include <optional>

namespace kc {

// Why the name (TCVN3 codes, as the name box holds them) cannot be a style name, as a
// message for the teacher; nullopt when it can. The empty name is the caller's own case.
std::optional<QString> styleNameProblem(QStringView name);

}  // namespace kc
