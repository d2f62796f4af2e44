#pragma once
// The session log as the window writes it. The core writes each statement
// when its operation starts, before it knows whether the operation will be
// refused; a refused statement left as typed stops the log's replay there.
// So the statement the core wrote last is held back until its operation has
// ended: it goes to the file as written once the operation returns without
// error, the next statement comes, the task command ends or the log closes,
// and as comment lines carrying the reason when the operation was refused or
// cancelled, so that the log replays to the state the session reached.
#include "base/String.h"
#include "solvers/wrappers/Recorder.h"

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

class SessionLogBuffer : public std::streambuf, public ZCore::HeldStatementBuffer {
public:
    /// Writes into the file, which stays open until the buffer goes.
    explicit SessionLogBuffer(std::unique_ptr<std::ostream> file);
    /// Writes the held statement as it is.
    ~SessionLogBuffer() override;
    SessionLogBuffer(const SessionLogBuffer&) = delete;
    SessionLogBuffer& operator=(const SessionLogBuffer&) = delete;

    /// The held statement (and text not yet flushed) goes to the file as written.
    void Commit();
    /// The core operation ended without error: its statement is written.
    void OperationSucceeded() override { Commit(); }
    /// The held statement goes to the file as comment lines: the statement,
    /// then the reason, each line after "# ". Nothing when none is held.
    void Refuse(const ZTools::String& reason);
    /// Whether a statement is held back.
    bool Holds() const { return !held.empty(); }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    /// A flush ends a statement: the one held before goes to the file, the
    /// new one is held.
    int sync() override;

private:
    void WriteOut(const std::string& text);

    std::unique_ptr<std::ostream> file;
    std::string pending;
    std::string held;
};

/// The stream the core's recorder writes the session log through.
class SessionLogStream : public std::ostream {
public:
    explicit SessionLogStream(std::unique_ptr<std::ostream> file) : std::ostream(nullptr), buffer(std::move(file))
    {
        rdbuf(&buffer);
    }
    SessionLogBuffer& Buffer() { return buffer; }

private:
    SessionLogBuffer buffer;
};
