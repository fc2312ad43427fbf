#include "cli/console_output.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <cstring>
#endif

namespace kova {

std::size_t WholeUtf8Prefix(std::string_view utf8) {
    const std::size_t size = utf8.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(utf8[size - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back for its lead
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

#ifdef _WIN32

std::vector<std::string> Utf8Arguments(int argc, const wchar_t* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const int wideLength = static_cast<int>(std::wcslen(argv[i]));
        std::string text;
        if (wideLength > 0) {
            // A lone surrogate (a name no UTF-8 can hold) becomes U+FFFD.
            const int length = WideCharToMultiByte(CP_UTF8, 0, argv[i], wideLength, nullptr, 0, nullptr, nullptr);
            text.resize(static_cast<std::size_t>(length));
            WideCharToMultiByte(CP_UTF8, 0, argv[i], wideLength, text.data(), length, nullptr, nullptr);
        }
        args.push_back(std::move(text));
    }
    return args;
}

bool HasConsoleOfItsOwn() {
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) == 0 ||
        GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) == 0)
        return false;
    // Alone in a console whose window shows: Wine gives a program started from a Unix
    // terminal a console of its own too, behind a window nobody sees.
    DWORD processes[2];
    const HWND window = GetConsoleWindow();
    return GetConsoleProcessList(processes, 2) == 1 && window != nullptr && IsWindowVisible(window);
}

void WaitForEnter(std::ostream& out) {
    out << "\nEnter キーを押すと閉じます。(Press Enter to close.)\n" << std::flush;
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(input);  // a key pressed before the question does not answer it
    wchar_t line[64];
    DWORD read = 0;
    // ReadConsole returns once Enter ends the line; a line longer than the buffer is read on.
    while (ReadConsoleW(input, line, 64, &read, nullptr) && read > 0 && line[read - 1] != L'\n') {
    }
}

HandleOutputBuffer::HandleOutputBuffer(void* handle) : handle_(handle) {
    DWORD mode = 0;
    console_ = handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

HandleOutputBuffer::~HandleOutputBuffer() { Drain(true); }

HandleOutputBuffer::int_type HandleOutputBuffer::overflow(int_type c) {
    if (!Drain(false)) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int HandleOutputBuffer::sync() { return Drain(false) ? 0 : -1; }

bool HandleOutputBuffer::Drain(bool all) {
    const std::size_t buffered = static_cast<std::size_t>(pptr() - pbase());
    std::size_t written = buffered;
    bool done = !failed_;
    if (done && buffered > 0) {
        if (console_) {
            written = all ? buffered : WholeUtf8Prefix(std::string_view(pbase(), buffered));
            done = WriteConsoleText(pbase(), written);
        } else {
            done = WriteBytes(pbase(), buffered);
        }
    }
    if (!done) {
        // Nothing more is written once a write failed; the stream is told on every call.
        failed_ = true;
        written = buffered;
    }
    const std::size_t kept = buffered - written;
    std::memmove(buffer_.data(), pbase() + written, kept);
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    pbump(static_cast<int>(kept));
    return done;
}

bool HandleOutputBuffer::WriteBytes(const char* data, std::size_t size) {
    while (size > 0) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
        if (!WriteFile(handle_, data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

bool HandleOutputBuffer::WriteConsoleText(const char* data, std::size_t size) {
    if (size == 0) return true;
    // Bytes that are not UTF-8 show as U+FFFD; the buffer is far below INT_MAX.
    const int length = MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), nullptr, 0);
    if (length <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), wide.data(), length);
    const wchar_t* next = wide.data();
    DWORD left = static_cast<DWORD>(wide.size());
    while (left > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(handle_, next, left, &written, nullptr) || written == 0) return false;
        next += written;
        left -= written;
    }
    return true;
}

#endif

}  // namespace kova
