#pragma once
// A fresh folder for one test, removed with everything in it at the end.
#include <string>

namespace tavorn::testing {

// UTF-8 <-> UTF-16 for test code.
std::wstring W(const std::string& utf8);
std::string U8(const std::wstring& wide);

class TempDir {
public:
    // `suffix` lets a test put non-ASCII letters into the folder's name.
    explicit TempDir(const std::string& suffix = "");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }  // UTF-8, backslashes
    std::string Join(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const std::string& name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::wstring name_;
    std::wstring old_;
    bool had_ = false;
};

bool FileExists(const std::string& path);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace tavorn::testing
