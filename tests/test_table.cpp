// (tests not written yet)
