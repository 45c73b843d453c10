// Notes and program comments: the text of a file, as the note and comment
// windows show it.
#include "calc/engine/logica/testo_file.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    namespace tf = calc::testo_file;
    const std::string testo = tf::righe_crlf(tf::decodifica(rt::Bytes(dati, dati + n)));
    (void)tf::codifica(testo);
    return 0;
}
