#pragma once
// Angles as packed degrees-minutes-seconds (D.MMSS): one Double whose whole
// part is the degrees, whose first two decimals are the minutes and whose
// next two the whole seconds; 30.1530 is 30 degrees 15' 30".

namespace calc {

// Packed D.MMSS to decimal degrees (cambiagradi): 30.153 -> 30.258333...
// A negative angle converts on its magnitude: -30.3 -> -30.5.
double cambiagradi(double x);

// Decimal degrees to packed D.MMSS (cambiagradi1): 12.3456 -> 12.2044. The
// seconds are cut, not rounded; 60 seconds carry into the minutes and 60
// minutes into the degrees; a negative angle converts on its magnitude. The
// key sets last x to the decimal value first and raises decimali to at
// least 4.
double cambiagradi1(double x);

// Degrees, minutes and seconds joined into decimal degrees: 10, 30, 36 ->
// 10.51. The parts are taken as they are (no carry, no sign rule), so
// -30, 30, 0 gives -29.5.
double unisci_gradi(double gradi, double minuti, double secondi);

}  // namespace calc
