// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// norvel-pack check: reads a content folder the way the viewer reads it and
// reports every problem a pupil would meet (a blank spread, a silent sentence,
// an animation that cannot play).

#include <string>

namespace norvel::pack {

// `folder` is the content folder itself (the viewer's "./BK/"). Prints one
// line per problem and a summary on standard output; 0 when all is well.
int runCheck(const std::string& folder);

} // namespace norvel::pack
