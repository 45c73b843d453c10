#pragma once
// What the alarm window did to the table for the occurrence it took, as a
// change that can go onto the table as it is later: the occurrence found
// where it lies then, changed or removed there, nothing else touched.
#include <optional>
#include <vector>

#include "alarms/model/appuntamento.h"

namespace alarms {

// Slot 1 as the alarm window read it, and what takes its place (nothing:
// removed, the table moving up) and a one-shot copy a snooze of a recurring
// appointment adds.
struct Cambio {
    Appuntamento preso;
    std::optional<Appuntamento> al_suo_posto;
    std::optional<Appuntamento> copia;
    bool operator==(const Cambio&) const = default;
};

// Slot k (1 to n) removed: the later slots move up, slot n is cleared (its
// time, dates, flags and text; the rest of its fields stay).
void rimuovi_slot(Tabella& t, int k);
// The first free slot 1 to n, 0 when none.
int primo_libero(const Tabella& t);

// The change onto the table as it is now, which may not be the one it was
// made on (another program wrote the file since): the occurrence is found
// where it lies now (the first slot 1 to n equal to it in every field), takes
// its place or is removed there, and the copy goes into the first free slot
// (none free: it is left out). Nothing changes, and the answer is false,
// where the occurrence is no longer in the table: whoever changed it since
// decided, or the change is there already. On the table it was made on, the
// same slots as the alarm window's own handling gives.
bool applica_cambio(Tabella& t, const Cambio& cambio);
// The table as a write of the alarm window's result leaves it: the slot count
// 365, the header marked set where a slot is in use, the table sorted.
void assesta(Tabella& t);
// The changes onto the table one after the other, in their order (a later
// one may be made on what an earlier one left; every slot counted), then
// assesta: the table as
// it will be once they are written. True when one of them applied.
bool sovrapponi(Tabella& t, const std::vector<Cambio>& cambi);

}  // namespace alarms
