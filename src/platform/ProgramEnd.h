#pragma once

// Ends the program at once. Tests record the call instead of ending.
class ProgramEnd {
public:
    virtual ~ProgramEnd() = default;
    virtual void end(int exitCode) = 0;
};

class ProcessEnd : public ProgramEnd {
public:
    [[noreturn]] void end(int exitCode) override;
};
