#include "movie/movie_encoder.h"

#include "movie/encoder_location.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace waves {

namespace {

struct LoadedModule {
    CreateMovieEncoder *entry = nullptr;
    std::string fault;
};

LoadedModule load()
{
    // Loaded from beside the program, as installed, or found already there.
    void *module = ::dlopen(kMovieEncoderModule, RTLD_NOW | RTLD_NOLOAD);
    std::string where = kMovieEncoderModule;
    if (!module) {
        std::error_code error;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error)
            return {nullptr, "the movie encoder cannot be found: the program's own folder cannot be told (" +
                                 error.message() + ")"};
        where = (program.parent_path() / kMovieEncoderFromPrograms).lexically_normal().string();
        module = ::dlopen(where.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    // Tests and benchmarks, which run from folders of their own, find it on their run path.
    if (!module)
        module = ::dlopen(kMovieEncoderModule, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char *reason = ::dlerror();
        return {nullptr, "the movie encoder " + where + " cannot be loaded: " + (reason ? reason : "no reason given") +
                             "; install the program again"};
    }
    auto *entry = reinterpret_cast<CreateMovieEncoder *>(::dlsym(module, kCreateMovieEncoder));
    if (!entry)
        return {nullptr, "the movie encoder " + where + " has no entry point; install the program again"};
    return {entry, {}};
}

} // namespace

CreateMovieEncoder *movieEncoderEntry(std::string &fault)
{
    // Loaded once, whichever thread asks first; never unloaded, as FFmpeg's libraries keep threads and state.
    static std::once_flag loaded;
    static LoadedModule module;
    std::call_once(loaded, [] { module = load(); });
    fault = module.fault;
    return module.entry;
}

} // namespace waves
