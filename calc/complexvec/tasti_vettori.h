#pragma once
// The names of the vectors and quaternions window's keys (the control array
// `Command1`), used by the window and its tests. The vector keys and the
// quaternion keys share the array; a quaternion key's name starts with Q. A
// recorded program line keeps the bare index ("form36.command1_click(25)"),
// so an index never changes meaning.

namespace calc::tasti_vettori {

inline constexpr const char* kTasti = "Command1";

enum : int {
    QRclA = 0,  // the quaternion panel
    QProdotto = 1,
    QDiviso = 2,
    QMeno = 3,
    QPiu = 4,
    QInverso = 5,
    QScalare = 6,  // "."
    QUltimo = 7,
    QGiu = 8,
    QSu = 9,
    QCanc = 10,
    QScambio = 11,
    QEntra = 12,
    QEsci = 13,
    Vettori = 14,     // from the quaternion panel to the vector panel
    Quaterne = 15,    // and back
    Vettoriale = 16,  // the vector panel: "/\", the cross product
    Scalare = 17,     // "X", the dot product
    Meno = 18,
    Piu = 19,
    Ultimo = 20,
    Giu = 21,
    Su = 22,
    Canc = 23,
    Scambio = 24,  // "x_y"
    Entra = 25,
    Esci = 26,  // keeps the stack levels and closes
    RclA = 27,
    StoA = 28,
    QStoA = 29,
    StoB = 30,
    StoC = 31,
    StoD = 32,
    RclB = 33,
    RclC = 34,
    RclD = 35,
    QStoB = 36,
    QStoC = 37,
    QStoD = 38,
    QRclB = 39,
    QRclC = 40,
    QRclD = 41,
};

}  // namespace calc::tasti_vettori
