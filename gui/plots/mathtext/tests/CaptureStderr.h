#pragma once
#include <iostream>
#include <sstream>
#include <string>

/// Collects what the code under test writes to std::cerr while it lives.
class CaptureStderr {
public:
    CaptureStderr() : saved(std::cerr.rdbuf(buffer.rdbuf())) {}
    ~CaptureStderr() { std::cerr.rdbuf(saved); }
    CaptureStderr(const CaptureStderr&) = delete;
    CaptureStderr& operator=(const CaptureStderr&) = delete;

    std::string Text() const { return buffer.str(); }

private:
    std::ostringstream buffer;
    std::streambuf* saved;
};
