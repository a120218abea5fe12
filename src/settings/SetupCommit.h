#pragma once

#include <QString>

class HeadConfiguration;
struct SetupValues;

// Done and a limit drop: the configuration's working limits become its committed ones and are
// written to setup.res with the port choice. Kept apart from the file's format (SetupFile), which
// reads outside input without a session.
namespace SetupCommit {

// Commits the configuration's working limits, takes them into `values` and writes the file at
// `path`. Limits the configuration refuses change nothing (and nothing is written): the refusal
// is returned, naming the limit at fault. Else returns the write error, empty on success; the
// limits are committed and taken all the same.
QString commit(const QString& path, SetupValues& values, HeadConfiguration& configuration);

} // namespace SetupCommit
