// Placeholder so the library is never empty until its first area lands.
