# Helpers of the Ruby benchmark scripts.
module BenchSupport
  # A field of this process's status, in KiB ("VmRSS", "VmHWM": the resident
  # memory and its peak).
  def self.status_kib(field)
    File.read("/proc/self/status")[/^#{field}:\s+(\d+)/, 1].to_i
  end
end
