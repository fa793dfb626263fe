# The gem's own name: `require "pelomarix"` loads the extension Pelomarix,
# as `require "Pelomarix"` does.
require "Pelomarix"
