#pragma once
// The main module: built-in defaults of the start-up sequence.
namespace mdl604_000 {

// Ticks the ticket-number labels' switch, gives the three label-colour buttons their colour and puts
// the built-in panel picture on the board and into the two other picture holders.
void SetDefaults();

} // namespace mdl604_000
