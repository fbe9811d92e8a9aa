#pragma once

namespace kestrova {

// The contest offer after a vote (IPAT or simulated) has saved its rows and built
// ContestVoteList. Nothing happens (and the list is emptied) when the list is empty or CORVANE is
// not 1; a blank handle name is told and nothing is sent; otherwise the user is asked and, on
// Yes, Send_Corvane runs and its result is told. The list is emptied on success (a code of 0 or
// above) and after a refusal; a failed entry keeps it until the next save of voted rows.
void ContestOffer();

}  // namespace kestrova
