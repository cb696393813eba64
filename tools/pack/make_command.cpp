// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/pack/make_command.h"

#include "tools/bookmake/book_maker.h"
#include "tools/bookmake/pack_io.h"
#include "tools/pack/content_check.h"
#include "tools/pack/usage.h"

#include <cstdio>

namespace norvel::pack {

// Turns the arguments of make into MakeOptions, lets bookmake::makeBook write the folder, then
// runs the content check on that same folder. A non-zero code from makeBook is returned at once
// and the check is skipped; otherwise the exit code is the check's own.
int runMake(const std::vector<std::string>& arguments) {
    bookmake::MakeOptions options;
    bool havePages = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // A next word that starts with "--" is an option, not a value, so "--lang --texts" ends in
        // the usage error.
        const bool hasValue = i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0;
        if (a == "--pages") {
            // Remembered apart from the list, so that a bare --pages gets its own message below.
            havePages = true;
            while (i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0)
                options.pages.push_back(arguments[++i]);
        } else if (a == "--recordings" && hasValue) {
            options.recordings = arguments[++i];
        } else if (a == "--videos" && hasValue) {
            options.videos = arguments[++i];
        } else if (a == "--texts" && hasValue) {
            options.texts = arguments[++i];
        } else if (a == "--lang" && hasValue) {
            options.language = arguments[++i];
        } else if (a.rfind("--", 0) != 0 && options.folder.empty()) {
            options.folder = a;
        } else {
            return usageError("make");
        }
    }
    if (options.folder.empty() || !havePages)
        return usageError("make");
    if (options.pages.empty())
        return fail("no pages given");
    if (const int code = bookmake::makeBook(options); code != 0)
        return code;
    return runCheck(options.folder);
}

} // namespace norvel::pack
