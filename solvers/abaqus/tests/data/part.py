# Stand-in of a CAE module for the tests; the volume-meshing script only imports it.
