# Stand-in of the CAE symbolic constants for the tests.
TET = 'TET'
ANALYSIS = 'ANALYSIS'
SINGLE = 'SINGLE'
DOMAIN = 'DOMAIN'
DEFAULT = 'DEFAULT'
OFF = 'OFF'
