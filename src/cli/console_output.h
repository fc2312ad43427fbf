// kova-cli's arguments and standard streams on Windows: the arguments come as UTF-16, the
// output goes out as the very bytes Linux prints (UTF-8, "\n" untranslated) to files and pipes,
// and as UTF-16 to a console, so that Japanese shows whatever the console's code page.
#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace kova {

// The length of the longest start of `utf8` that does not end inside a UTF-8 sequence: a
// character cut off at the end waits for its other bytes. At most three bytes are held back.
std::size_t WholeUtf8Prefix(std::string_view utf8);

#ifdef _WIN32

// The arguments of wmain as UTF-8, without the program's name.
std::vector<std::string> Utf8Arguments(int argc, const wchar_t* const* argv);

// Whether the console was made for this program alone, with its input and output on it: Explorer
// started it (a double click, a file dropped on it), and the console's window closes as soon as
// it ends. From a console window another program shares, or with its streams redirected, false.
bool HasConsoleOfItsOwn();
// Asks for Enter on `out` and reads one line of the console's input.
void WaitForEnter(std::ostream& out);

// An output stream buffer over a Windows handle (a HANDLE, taken as void* so that this
// header does not pull in windows.h). A failed or short write makes sync() and overflow()
// fail, so the stream's flush reports it.
class HandleOutputBuffer : public std::streambuf {
public:
    explicit HandleOutputBuffer(void* handle);
    ~HandleOutputBuffer() override;
    HandleOutputBuffer(const HandleOutputBuffer&) = delete;
    HandleOutputBuffer& operator=(const HandleOutputBuffer&) = delete;

    bool IsConsole() const { return console_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    // Writes what is buffered; for a console, all but a character cut off at the end unless `all`.
    bool Drain(bool all);
    bool WriteBytes(const char* data, std::size_t size);
    bool WriteConsoleText(const char* data, std::size_t size);

    void* handle_;
    bool console_ = false;
    bool failed_ = false;
    std::array<char, 4096> buffer_{};
};

#endif

}  // namespace kova
