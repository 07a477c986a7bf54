#pragma once

#include "replay/replay_session.h"

#include <string>

namespace waves {

/// The message of the ScriptError that the call throws, or "no error".
template <typename Call>
std::string scriptErrorOf(Call &&call)
{
    try {
        call();
    } catch (const ScriptError &error) {
        return error.what();
    }
    return "no error";
}

} // namespace waves
