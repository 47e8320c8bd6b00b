// sound: the music steps of the frame, which calls them.
#pragma once

// Restarts looping music whose due time has passed and whose sound has been
// heard to its end, and sets the next due time; does nothing without
// looping music.
void serviceMusicLoop();

// The runtime's clock in milliseconds through the services; 0 without one.
double mediaClockMs();

// Forgets the music: volume unset, no loop, the player stopped and closed.
void closeMusic();
