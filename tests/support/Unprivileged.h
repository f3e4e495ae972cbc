#pragma once

#include <QString>

#include <functional>

// Permissions do not bind root, and CI runs the suite as root. RunUnprivileged runs f as the
// unprivileged user nobody in a forked child when the tests run as root, after handing folder
// (and all below it) to that user; for any other user it runs f here. f returns 0 when its
// checks held. The result is f's, or -1 when the child crashed or could not drop root.
int RunUnprivileged(const QString& folder, const std::function<int()>& f);

// Runs f as the user nobody in a forked child, handing over nothing: for root only. The result
// is f's, or -1 when the child crashed or could not drop root.
int RunAsNobody(const std::function<int()>& f);

// The same as RunUnprivileged in this process, for a test whose windows a forked child must not
// show: while f runs the effective user and group are nobody's.
int RunUnprivilegedHere(const QString& folder, const std::function<int()>& f);
