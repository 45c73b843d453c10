/*
 * Turns an error code into its reason text by scanning a fixed table of code and text-number pairs
 * in order and adding the language offset to the matched number; EACCES and EPERM share a text, as
 * do EMFILE and ENFILE, and unlisted codes fall to 11522.
 */
#include "calc/engine/logica/motivi.h"

#include <cerrno>

#include "calc/engine/logica/strings.h"

namespace calc {

std::string motivo_nella_lingua(int errore, std::int32_t offset_lingua) {
    struct Motivo {
        int errore;
        int testo;
    };
    static constexpr Motivo kMotivi[] = {
        {0, 11545},       {EACCES, 11521}, {EPERM, 11521},        {ENOENT, 11512},
        {ENOTDIR, 11523}, {EIO, 11515},    {ENOSPC, 11518},       {EDQUOT, 11529},
        {EISDIR, 11528},  {EROFS, 11540},  {ENAMETOOLONG, 11541}, {ELOOP, 11542},
        {EMFILE, 11543},  {ENFILE, 11543}, {EFBIG, 11544},        {kContenutoRifiutato, 11550},
        {EEXIST, 11516},
    };
    for (const Motivo& m : kMotivi)
        if (m.errore == errore) return res_string(m.testo + offset_lingua);
    return res_string(11522 + offset_lingua);
}

}  // namespace calc
