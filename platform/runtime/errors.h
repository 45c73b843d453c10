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
    kBadFileMode = 54,
    kFileAlreadyOpen = 55,
    kDeviceIo = 57,
    kFileAlreadyExists = 58,
    kBadRecordLength = 59,  // a value wider than its record
    kDiskFull = 61,
    kInputPastEnd = 62,
    kBadRecordNumber = 63,  // record 0, or a record beyond any buffer
    kPermissionDenied = 70,
    kPathFileAccess = 75,
    kPathNotFound = 76,
    kNoControlArrayElement = 340,
    kInvalidPropertyValue = 380,
    kInvalidPicture = 481,
};

// what() is the description given, or the standard one of the number.
class RuntimeError : public std::runtime_error {
  public:
    explicit RuntimeError(int number, const std::string& description = {});
    int number() const { return number_; }

  private:
    int number_;
};

// Standard description of an error number ("Overflow", "Division by zero" ...);
// "Application-defined or object-defined error" for a number without one.
std::string error_description(int number);

// Throws RuntimeError(number) with the standard description.
[[noreturn]] void raise(int number);

}  // namespace rt
