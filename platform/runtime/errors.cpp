/*
 * Maps run-time error numbers to their standard descriptions and throws them as RuntimeError. A
 * RuntimeError given an empty description takes its text from the table by way of
 * error_description.
 */
#include "platform/runtime/errors.h"

#include <utility>

namespace rt {

namespace {

// Descriptions of the error numbers the platform raises or the windows test for.
constexpr std::pair<int, const char*> kDescriptions[] = {
    {kInvalidCall, "Invalid procedure call or argument"},
    {kOverflow, "Overflow"},
    {kOutOfMemory, "Out of memory"},
    {kSubscript, "Subscript out of range"},
    {kDivisionByZero, "Division by zero"},
    {kTypeMismatch, "Type mismatch"},
    {kBadFileNumber, "Bad file name or number"},
    {kFileNotFound, "File not found"},
    {kBadFileMode, "Bad file mode"},
    {kFileAlreadyOpen, "File already open"},
    {kDeviceIo, "Device I/O error"},
    {kFileAlreadyExists, "File already exists"},
    {kBadRecordLength, "Bad record length"},
    {kDiskFull, "Disk full"},
    {kInputPastEnd, "Input past end of file"},
    {kBadRecordNumber, "Bad record number"},
    {kPermissionDenied, "Permission denied"},
    {kPathFileAccess, "Path/File access error"},
    {kPathNotFound, "Path not found"},
    {kNoControlArrayElement, "Control array element does not exist"},
    {kInvalidPropertyValue, "Invalid property value"},
    {kInvalidPicture, "Invalid picture"},
};

}  // namespace

// An empty description is replaced by the standard one before it reaches std::runtime_error, so
// what() is never empty.
RuntimeError::RuntimeError(int number, const std::string& description)
    : std::runtime_error(description.empty() ? error_description(number) : description),
      number_(number) {}

std::string error_description(int number) {
    // Searches the table linearly; a number absent from it, such as 1000, gets the generic text
    // below.
    for (const auto& [n, text] : kDescriptions) {
        if (n == number) return text;
    }
    return "Application-defined or object-defined error";
}

void raise(int number) {
    // Always throws, with the default empty description, so the constructor fills in the standard
    // text.
    throw RuntimeError(number);
}

}  // namespace rt
