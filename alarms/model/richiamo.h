#pragma once
// A second start of a program of the suite asks the running one to bring its
// window to the front. The running program listens on local sockets of its
// own, named after the user, the data folder and the program, the folder by
// what it is and by its path, as its guard is; the request is a connection
// from a process of the same user. The sockets live in the system's abstract
// namespace, so nothing is left behind when a program ends, however it ends.
#include <functional>
#include <string>

namespace ui {
class Form;
}

namespace alarms {

// Starts listening for requests to `programma` by what the data folder is: a
// listening socket, or -1 (another copy listens already, or no socket could
// be made). The caller watches it for readability and then calls
// accetta_richiamo.
int ascolta_richiami(const std::string& programma);
// Takes one pending request from the listening socket: true when it came
// from a process of this user.
bool accetta_richiamo(int fd);
// Asks the running copy of `programma` to show its window: true when it
// took the request.
bool richiama(const std::string& programma);

// The window system's watch of a listening socket: for each request it runs
// the given function, which takes the request and gives the window to bring
// to the front (nullptr: none). A program's main sets it; headless nothing
// watches.
using Osservatore = std::function<void(int fd, std::function<ui::Form*()> richiesta)>;
void imposta_osservatore(Osservatore o);
// Called by a program once it holds its single-instance guard: requests from
// another start of it, by what the data folder is or by its path, bring
// `finestra()` to the front.
void ascolta(const std::string& programma, std::function<ui::Form*()> finestra);
// Listens also by the data folder as it is found now, where it was not
// looked at or was made again since ascolta (its guard taken again by it).
void ascolta_ancora(const std::string& programma);

}  // namespace alarms
