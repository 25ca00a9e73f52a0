#pragma once

// Makes the windows of the reservations known to the main window.
void RegisterReservationWindows();
