#pragma once
// Run-time errors of the calculator's platform: each carries the error number
// that the windows test for and show (5 invalid call, 6 overflow, 9 subscript
// out of range, 11 division by zero, 13 type mismatch, 52 bad file name or
// number, 53 file not found, 62 input past end of file, 75 path/file access
// error, 76 path not found).
#include <stdexcept>
#include <string>

namespace rt {

enum ErrorNumber : int {
    kInvalidCall = 5,
    kOverflow = 6,
    kOutOfMemory = 7,
    kSubscript = 9,
    kDivisionByZero = 11,
    kTypeMismatch = 13,
    kBadFileNumber = 52,
    kFileNotFound = 53,
    kInputPastEnd = 62,
    kPathFileAccess = 75,
    kPathNotFound = 76,
};

class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(int number, const std::string& description = {});
    int number() const { return number_; }

private:
    int number_;
};

// Standard description of an error number ("Overflow", "Division by zero" ...).
std::string error_description(int number);

[[noreturn]] void raise(int number);

}  // namespace rt
