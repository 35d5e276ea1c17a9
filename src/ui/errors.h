#pragma once

// The user interface raises nothing. The message catalogue answers an unknown code with no
// entry (null) and an empty description, which the notice shows as it is; the user data
// form's update returns the notice its outcome asks for; the windows report what the user
// chose as their modal result.
namespace xamu {}  // namespace xamu
