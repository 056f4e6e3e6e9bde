#pragma once

#include <sys/types.h>

#include "bench/Table.h"
#include "tests/support/PulseAudio.h"

// Each adds its rows to the table, or throws when it cannot measure. They run one after the other,
// so that none disturbs another.

void measureCodec(Table& table);
void measureRobotCycle(Table& table);

// These need zulserver on its port, with the photograph before its camera and no other client.

void measureIdleServer(Table& table, pid_t server);
void measureRoundTrips(Table& table);
void measureCrowd(Table& table);
void measureRounds(Table& table, pid_t server);

/// Takes a minute. `robot` is the server's sound card.
void measureListening(Table& table, PulseAudio& robot);
