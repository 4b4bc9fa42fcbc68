// A library that the print queues' loader finds by libcups's file name but that has only
// the first of the parts they use: what an incomplete or foreign libcups looks like.
extern "C" const char* cupsLastErrorString() { return "not the print system"; }
