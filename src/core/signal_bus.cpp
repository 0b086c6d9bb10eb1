// Filled in with the bus implementation.
