#pragma once
// A scratch file for the benchmarks that write files, removed afterwards.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace ovl::bench {

/// A new empty file in the temporary folder, named Prefix and six random
/// characters; removed when the object goes.
class TScratchFile {
public:
    explicit TScratchFile(const std::string& Prefix)
    {
        std::string Pattern =
            (std::filesystem::temp_directory_path() / (Prefix + "-XXXXXX")).string();
        const int Fd = ::mkstemp(Pattern.data());
        if (Fd >= 0)
            ::close(Fd);
        FName = Pattern;
    }
    ~TScratchFile() { std::remove(FName.c_str()); }
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;
    const std::string& Name() const { return FName; }
    /// The file's size in bytes (0 when it cannot be read).
    std::int64_t Size() const
    {
        std::error_code Error;
        return static_cast<std::int64_t>(std::filesystem::file_size(FName, Error));
    }

private:
    std::string FName;
};

} // namespace ovl::bench
