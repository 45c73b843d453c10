// The environment handed to a program the tests start as a child process.
#pragma once

#include <string>
#include <vector>

extern char** environ;

namespace tempallo_test {

// The environment of this process with the given NAME=value entries
// replacing their namesakes or added.
inline std::vector<std::string> environment(const std::vector<std::string>& own) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        bool replaced = false;
        for (const auto& o : own)
            if (s.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0) replaced = true;
        if (!replaced) env.push_back(s);
    }
    env.insert(env.end(), own.begin(), own.end());
    return env;
}

}  // namespace tempallo_test
